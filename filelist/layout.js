// filelist's records in the structure panel: its window records, drawn as the
// text windows' records are (textwin/layout.js).
export { default } from '../textwin/layout.js';
