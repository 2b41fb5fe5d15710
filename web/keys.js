// The page's keys as the program's module takes them: the value of a browser
// key (the module's web_keys decides it), the keys of a typed or pasted text,
// and which key presses type a character, which comes through the key box's
// input event rather than its keydown. Nothing here touches the page.

// The module's answers for a key (hosts/web_keys.h): a value to hand it,
// Ctrl-C, a key it takes with nothing to hand, or a key left to the browser.
export const BREAK = -1, NO_KEY = -2, NOT_TAKEN = -3;
export const CTRL = 1, ALT = 2, META = 4, SHIFT = 8;
// The room the module keeps for a key's name and for its code, in bytes.
const NAME_BYTES = 64;

// The module's value for a browser key, or NOT_TAKEN without a module.
export function keyValue(module, key, code = '', modifiers = 0) {
  if (!module) return NOT_TAKEN;
  const names = module._web_key_names();
  module.stringToUTF8(key, names, NAME_BYTES);
  module.stringToUTF8(code, names + NAME_BYTES, NAME_BYTES);
  return module._web_key_down(modifiers);
}

// The keys a text types, each with its character: a line end of any kind is
// Enter, a character that makes no key is left out.
export function typedKeys(module, text) {
  const keys = [];
  for (const character of text.replace(/\r\n?/g, '\n')) {
    const value = module._web_typed(character.codePointAt(0));
    if (value !== NO_KEY) keys.push({ character, value });
  }
  return keys;
}

export function modifiersOf(event) {
  return (event.ctrlKey ? CTRL : 0) | (event.altKey ? ALT : 0) | (event.metaKey ? META : 0) |
         (event.shiftKey ? SHIFT : 0);
}

// A key that types a character (or starts composing one): it comes to the
// program through the key box's input event.
export function types(event) {
  const altGraph = event.getModifierState?.('AltGraph');
  return ['Dead', 'Process'].includes(event.key) ||
         ([...event.key].length === 1 && (altGraph || !(event.ctrlKey || event.metaKey || event.altKey)));
}
