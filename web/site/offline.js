// Loaded only by a page opened from disk: the whole worker as text, for a
// worker started from a blob (browsers start none from file:// URLs).
import source from './worker-offline.txt';

self.shpOfflineWorker = source;
