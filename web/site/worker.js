// The worker of the served page: the module's files are fetched from
// beside this script.
import { loadShpModule } from './ShpModule.js';
import warmUpShp from './warm-up.shp';
import { serveConversions } from './WorkerService.js';

serveConversions(loadShpModule(), warmUpShp);
