// The pages' own words in English (texts.js): fetched only where English is
// chosen, at the start or with the switch.
export default {
  'language.label': 'Language',

  'page.allPrograms': 'All programs',
  'page.noscript': 'The program runs in the page with JavaScript, which this browser has turned off.',
  'page.screen': 'The program\'s screen',
  'page.keys': 'Keys for the program',
  'page.help': 'Every key typed on the screen is the program\'s, Tab too. Shift+Tab leaves the screen; its first stop, “Skip to the controls below the screen”, takes you to the buttons below it, the structure and the files. Ctrl+C copies selected text; with nothing selected it stops the program.',
  'page.toControls': 'Skip to the controls below the screen',
  'page.cursor': 'Cursor: row {row}, column {column}',
  'page.touchKeys': 'Keys for a touch screen',
  'page.tools': 'The screen',
  'page.fullScreen': 'Full screen',
  'page.highContrast': 'High contrast',
  'page.copyScreen': 'Copy the screen',
  'page.copied': 'The screen\'s text is on the clipboard.',
  'page.copyFailed': 'The browser did not allow writing to the clipboard.',

  'key.left': 'Left',
  'key.up': 'Up',
  'key.down': 'Down',
  'key.right': 'Right',
  'key.backspace': 'Backspace',

  'end.restart': 'Start again',
  'end.restartHint': 'Enter starts it again.',
  'end.normal': 'The program ended normally (exit status 0).',
  'end.runtimeError': 'The program stopped with a run-time error: {error} (exit status {status}).',
  'end.stopped': 'The program was stopped with Ctrl+C (exit status 130).',
  'end.status': 'The program ended with exit status {status}.',
  'end.crashed': 'The program crashed: {detail}',
  'end.loadFailed': 'The program could not be loaded. Check the network and load the page again.',
  'end.loadFailedFile': 'The program could not be loaded: the pages work only from a web server (./run web).',

};
