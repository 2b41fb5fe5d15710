// The drawing as a plain SVG document, for slides: what the panel lays out,
// written as SVG's own shapes so that any SVG viewer shows it (no HTML inside).
//
//   drawingSvg(view) -> the document's text
//     view: the drawing's element, as laid out on the page. In document order:
//     every box with a background or border is a <rect>, every line of text a
//     <text>, and every picture (<svg>) a nested <svg> at its place, with the
//     style the page's rules give it written into its attributes.

const SVG = 'http://www.w3.org/2000/svg';

// The properties of a picture's shapes its style rules may set.
const PAINT = ['fill', 'fill-opacity', 'stroke', 'stroke-width', 'stroke-dasharray', 'stroke-opacity', 'stroke-linecap',
  'stroke-linejoin', 'opacity', 'font-family', 'font-size', 'font-weight', 'font-style', 'text-anchor', 'dominant-baseline'];

const visible = color => color && color !== 'transparent' && !/rgba\(.*,\s*0\)$/.test(color);
const number = value => String(Math.round(value * 100) / 100);

function element(name, attributes) {
  const node = document.createElementNS(SVG, name);
  for (const [key, value] of Object.entries(attributes)) node.setAttribute(key, typeof value === 'number' ? number(value) : value);
  return node;
}

// A picture's copy, its shapes painted as the page paints them.
function picture(source, at) {
  const copy = source.cloneNode(true);
  const from = [source, ...source.querySelectorAll('*')], to = [copy, ...copy.querySelectorAll('*')];
  from.forEach((node, i) => {
    const style = getComputedStyle(node), target = to[i];
    target.removeAttribute('class');
    target.removeAttribute('style');
    target.removeAttribute('tabindex');
    if (style.display === 'none') target.setAttribute('display', 'none');
    if (i === 0) return;
    for (const name of PAINT) {
      const value = style.getPropertyValue(name);
      if (value && value !== 'normal' && value !== 'auto') target.setAttribute(name, value);
    }
  });
  for (const [name, value] of Object.entries({ x: at.x, y: at.y, width: at.width, height: at.height })) copy.setAttribute(name, number(value));
  if (!copy.hasAttribute('viewBox')) copy.setAttribute('viewBox', `0 0 ${number(at.width)} ${number(at.height)}`);
  return copy;
}

// A text node's lines: its characters grouped by the line box each lies on.
function lines(node) {
  const range = document.createRange(), text = node.data, result = [];
  range.selectNodeContents(node);
  if (range.getClientRects().length <= 1) return [{ text, rect: range.getBoundingClientRect() }];
  for (let i = 0; i < text.length; i++) {
    range.setStart(node, i);
    range.setEnd(node, i + 1);
    const rect = range.getBoundingClientRect(), last = result.at(-1);
    if (last && Math.abs(rect.top - last.rect.top) < 1) {
      last.text += text[i];
      last.rect = { left: last.rect.left, top: last.rect.top, height: last.rect.height, width: rect.right - last.rect.left };
    } else if (rect.width > 0 || !/\s/.test(text[i])) {
      result.push({ text: text[i], rect: { left: rect.left, top: rect.top, width: rect.width, height: rect.height } });
    }
  }
  return result;
}

export function drawingSvg(view) {
  const box = view.getBoundingClientRect();
  const dx = view.scrollLeft - box.left, dy = view.scrollTop - box.top;
  const width = Math.ceil(Math.max(box.width, view.scrollWidth)), height = Math.ceil(Math.max(box.height, view.scrollHeight));
  const svg = element('svg', { width, height, viewBox: `0 0 ${width} ${height}` });
  // The panel's ground under the drawing.
  for (let node = view; node instanceof Element; node = node.parentElement) {
    const ground = getComputedStyle(node).backgroundColor;
    if (visible(ground)) { svg.append(element('rect', { x: 0, y: 0, width, height, fill: ground })); break; }
  }
  const walk = node => {
    if (node.nodeType === Node.TEXT_NODE) {
      const style = getComputedStyle(node.parentElement);
      const keep = /^(pre|pre-wrap|break-spaces)$/.test(style.whiteSpace);
      const size = parseFloat(style.fontSize);
      for (const line of lines(node)) {
        const words = keep ? line.text.replace(/\n+$/, '') : line.text.replace(/\s+/g, ' ').trim();
        if (!words || line.rect.width === 0) continue;
        const text = element('text', {
          x: line.rect.left + dx, y: line.rect.top + dy + (line.rect.height - size) / 2 + size * 0.8,
          'font-family': style.fontFamily, 'font-size': size, 'font-weight': style.fontWeight, fill: style.color,
        });
        if (style.fontStyle !== 'normal') text.setAttribute('font-style', style.fontStyle);
        text.setAttributeNS('http://www.w3.org/XML/1998/namespace', 'xml:space', 'preserve');
        text.textContent = words;
        svg.append(text);
      }
      return;
    }
    if (!(node instanceof Element)) return;
    const style = getComputedStyle(node);
    if (style.display === 'none' || style.visibility === 'hidden') return;
    const rect = node.getBoundingClientRect();
    const at = { x: rect.left + dx, y: rect.top + dy, width: rect.width, height: rect.height };
    if (node.namespaceURI === SVG) {
      if (node.localName === 'svg' && rect.width > 0) svg.append(picture(node, at));
      return;
    }
    if (node !== view && rect.width > 0 && rect.height > 0) {
      const border = parseFloat(style.borderTopWidth) > 0 && style.borderTopStyle !== 'none' && visible(style.borderTopColor);
      const ground = visible(style.backgroundColor);
      if (border || ground) {
        const w = border ? parseFloat(style.borderTopWidth) : 0;
        const shape = element('rect', { x: at.x + w / 2, y: at.y + w / 2, width: at.width - w, height: at.height - w,
                                        fill: ground ? style.backgroundColor : 'none' });
        if (border) { shape.setAttribute('stroke', style.borderTopColor); shape.setAttribute('stroke-width', number(w)); }
        const round = parseFloat(style.borderTopLeftRadius);
        if (round > 0) shape.setAttribute('rx', number(round));
        svg.append(shape);
      }
    }
    for (const child of node.childNodes) walk(child);
  };
  walk(view);
  return '<?xml version="1.0" encoding="UTF-8"?>\n' + new XMLSerializer().serializeToString(svg) + '\n';
}
