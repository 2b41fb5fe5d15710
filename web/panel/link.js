// The keys of a #keys= link: the bytes piped mode reads, percent-encoded
// (letters, digits and -._~ as themselves).

export function encodeKeys(bytes) {
  let text = '';
  for (const byte of bytes) {
    const c = String.fromCharCode(byte);
    text += /[A-Za-z0-9\-._~]/.test(c) ? c : '%' + byte.toString(16).toUpperCase().padStart(2, '0');
  }
  return text;
}

// The bytes of a link's keys; null when the text is not percent-encoding.
export function decodeKeys(text) {
  const out = [];
  const encoder = new TextEncoder();
  for (let i = 0; i < text.length;) {
    if (text[i] === '%') {
      const hex = text.slice(i + 1, i + 3);
      if (!/^[0-9A-Fa-f]{2}$/.test(hex)) return null;
      out.push(parseInt(hex, 16));
      i += 3;
    } else {
      const c = String.fromCodePoint(text.codePointAt(i));
      out.push(...encoder.encode(c));
      i += c.length;
    }
  }
  return new Uint8Array(out);
}
