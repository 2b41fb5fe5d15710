// filelist's records in the structure panel: its window records, drawn as the
// text windows' records are (lib/textwin/layout.js).
export { default } from '../lib/textwin/layout.js';
