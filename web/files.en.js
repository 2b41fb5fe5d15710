// The files panel's words in English: the files.* keys of the pages' one
// table of words (texts.js), which files.js adds to it; only the pages with a
// directory fetch them.
export default {
  'files.heading': 'Current directory',
  'files.add': 'Add files…',
  'files.new': 'New file…',
  'files.note': 'Type a name to open it, or drop files on the page; a file of the same name is replaced. Choose a name to see and edit it. Your files stay on this computer until you remove them.',
  'files.samplesFolder': 'The samples are also in filelist/samples/, as in the README\'s examples.',
  'files.name': 'Name',
  'files.text': 'Text (saved in code page 852 with CR LF line ends)',
  'files.save': 'Save',
  'files.remove': 'Remove',
  'files.close': 'Close',
  'files.edit': 'Editing {name}',
  'files.newFile': 'New file',
  'files.emptyName': 'Give the file a name.',
  'files.badName': 'A name cannot hold “/”, nor be “.” or “..”.',
  'files.longName': 'A name has at most 79 characters.',
  'files.missing': '“{character}” ({code}) is not in code page 852 (line {line}, column {column}), so the file is not saved.',
  'files.missingInName': '“{character}” ({code}) in the name is not in code page 852.',
  'files.control': '“{character}” ({code}) is the console\'s picture of the control byte {byte} (line {line}, column {column}), which the programs would not read as a character, so the file is not saved.',
  'files.controlInName': '“{character}” ({code}) in the name is the console\'s picture of the control byte {byte}, which a name cannot hold.',
  'files.editorHelp': 'Tab types a tab in the text. To leave the text press Esc, then Tab (Shift+Tab goes back); a second Esc closes the editor.',
  'files.saved': '{name} saved (code page 852, CR LF line ends).',
  'files.notKept': 'The browser allows no storage: the file stays only until the page is closed.',
};
