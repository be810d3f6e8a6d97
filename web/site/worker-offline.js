// The worker of the page opened from disk, where nothing can be fetched:
// the module's glue and code are bundled into it.
import createModule from './shpweb.js';
import wasmBytes from './shpweb.wasm';
import { loadShpModule } from './ShpModule.js';
import warmUpShp from './warm-up.shp';
import { serveConversions } from './WorkerService.js';

serveConversions(loadShpModule({ createModule, wasmBytes }), warmUpShp);
