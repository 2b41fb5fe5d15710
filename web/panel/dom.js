// The drawing, brought up to date in place: a step mostly changes a few slots,
// and a new tree for the whole view would have the browser style, lay out and
// shape the text of every piece again (most of the time a step took).

// The HTML comes in pieces (a layout's drawings one by one, the rest): a
// piece that is the same as the one shown is left as it is, unread.
const updated = new WeakMap();   // the view -> [{html, count}]: the pieces it shows, how many nodes each
let scratch = null;

export function update(view, pieces) {
  const shown = updated.get(view) ?? [];
  scratch ??= document.createElement('template');
  let node = view.firstChild;
  updated.set(view, pieces.map((html, i) => {
    let end = node;
    for (let k = 0; k < (shown[i]?.count ?? 0); ++k) end = end?.nextSibling ?? null;
    if (shown[i]?.html === html) {
      node = end;
      return shown[i];
    }
    scratch.innerHTML = html;
    const count = scratch.content.childNodes.length;
    morph(view, scratch.content, node, end);
    node = end;
    return { html, count };
  }));
  while (node) {
    const following = node.nextSibling;
    node.remove();
    node = following;
  }
}

// Makes the children of live from first to end (not included; null: the
// last) those of next, keeping each node that stays in its place (its
// element, its focus, its laid-out text).
function morph(live, next, first = live.firstChild, end = null) {
  let old = first === end ? null : first, now = next.firstChild;
  while (now) {
    const following = now.nextSibling;
    if (!old) {
      live.insertBefore(now, end);
      now = following;
      continue;
    }
    if (old.nodeType !== now.nodeType || old.nodeName !== now.nodeName) {
      live.replaceChild(now, old);
      old = now;
    } else if (old.nodeType === 1 && !old.isEqualNode(now)) {
      const from = old.attributes, to = now.attributes;
      for (let i = from.length - 1; i >= 0; --i) if (!now.hasAttribute(from[i].name)) old.removeAttribute(from[i].name);
      for (let i = 0; i < to.length; ++i) if (old.getAttribute(to[i].name) !== to[i].value) old.setAttribute(to[i].name, to[i].value);
      // A box ticked or not follows the drawing, whatever the user did to it.
      if (old.nodeName === 'INPUT') old.checked = now.defaultChecked;
      // What a layout fills in itself is not in the HTML.
      if (!now.hasAttribute('data-live')) morph(old, now);
    } else if (old.nodeValue !== now.nodeValue) {
      old.nodeValue = now.nodeValue;
    }
    old = old.nextSibling === end ? null : old.nextSibling;
    now = following;
  }
  while (old) {
    const following = old.nextSibling === end ? null : old.nextSibling;
    old.remove();
    old = following;
  }
}

// The long lists of shapes a step moves (the events along the lanes, the
// paths of a big matrix) are filled in by the layout itself into an element
// <... data-live="NAME"> of its HTML, from ctx.live[NAME]: items [tag,
// {attribute: value}, text], the same attributes in the same order for every
// item of a tag. Only what differs from the items the element shows is
// written: no HTML to parse, no attributes to read back. Items that are a
// text are the element's text.
const filled = new WeakMap();   // the element -> the items it shows

export function fill(parent, items) {
  const shown = filled.get(parent) ?? [];
  filled.set(parent, items);
  if (typeof items === 'string') {
    // The text node kept, so that the browser shapes again only what differs.
    const node = parent.firstChild;
    if (items === shown) return;
    if (node?.nodeType === Node.TEXT_NODE && !node.nextSibling && items) node.nodeValue = items;
    else parent.textContent = items;
    return;
  }
  let child = parent.firstChild;
  items.forEach(([tag, attributes, text], i) => {
    const was = shown[i];
    if (was?.[0] === tag && child) {
      for (const name in attributes) if (was[1][name] !== attributes[name]) child.setAttribute(name, attributes[name]);
      if (text !== was[2]) child.textContent = text ?? '';
      child = child.nextSibling;
      return;
    }
    const element = document.createElementNS(parent.namespaceURI, tag);
    for (const name in attributes) element.setAttribute(name, attributes[name]);
    if (text !== undefined) element.textContent = text;
    if (child) {
      parent.replaceChild(element, child);
    } else {
      parent.append(element);
    }
    child = element.nextSibling;
  });
  while (child) {
    const next = child.nextSibling;
    child.remove();
    child = next;
  }
}
