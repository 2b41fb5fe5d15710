// The window records of windemo and filelist in the structure panel: the
// twelve records, each with a small picture of its Image and its rectangle
// marked on it.
// The panel hands each draw its views and words as kit (web/panel/values.js):
// a layout imports nothing, so that it is the same file in the site and in a
// transcript page.

const WINDOW_NAMES = ['StartScreen', 'CreditWindow'];
function draw(ctx, kit) {
  const g = ctx.state.globals ?? {};
  const table = g.WindowTable;
  if (!kit.isArray(table)) return null;
  const names = {};
  for (const [name, v] of Object.entries(g)) if (typeof v === 'number' && /Window$/.test(name)) names[v] = name;
  let html = `<label class="sp-option"><input type="checkbox" data-option="outline"${ctx.outline ? ' checked' : ''}> ${kit.esc(kit.say('outline'))}</label>`;
  // filelist: the values its listing goes by, the line count, the page's
  // length and the line listed (the step's facts).
  const listing = ctx.facts.Listing;
  if (listing) {
    html += `<p class="sp-facts"><span class="sp-name">${kit.esc(kit.say('listing'))}</span> LineCount <span class="sp-v">${kit.esc(listing.LineCount)}</span>` +
            ` / PageLength <span class="sp-v">${kit.esc(listing.PageLength)}</span>, Line <span class="sp-v">${kit.esc(JSON.stringify(listing.Line ?? ''))}</span></p>`;
  }
  html += '<div class="sp-windows">';
  // The records not in use (all zero, no picture) as one line of their names,
  // so that those in use are large enough to read.
  const unused = [];
  const colour = n => ctx.names?.Colors?.[n];
  table.items.forEach((w, i) => {
    const entry = table.base + i, f = kit.fields(w), path = ['globals', 'WindowTable', 'items', i];
    const rows = kit.fields(f.Image).rows ?? [];
    const changed = kit.touched(ctx.changed, path);
    const name = names[entry] ?? ctx.names?.Windows?.[entry] ?? WINDOW_NAMES[entry] ?? '';
    if (!changed && !(f.Right > 0) && !rows.some(row => row.trim())) {
      unused.push(`${entry}${name ? ' ' + name : ''}`);
      return;
    }
    ctx.live[`picture ${i}`] = rows.join('\n');
    const rect = `left:${(f.Left - 1) / 0.8}%;top:${(f.Top - 1) * 4}%;width:${(f.Right - f.Left + 1) / 0.8}%;height:${(f.Bottom - f.Top + 1) * 4}%`;
    html += `<div data-path="${path.join('.')}" class="sp-window${changed ? ' sp-touched' : ''}${f.Active ? ' sp-active' : ''}">` +
            `<div class="sp-type">${entry} ${kit.esc(name)} <button type="button" class="sp-open" data-image="${kit.esc([...path, 'fields', 'Image'].join('.'))}" ` +
            `aria-label="${kit.esc(kit.say('image', { name: name || entry }))}">Image ⤢</button></div>` +
            `<div class="sp-picture" data-image="${kit.esc([...path, 'fields', 'Image'].join('.'))}"><pre data-live="picture ${i}"></pre>` +
            (f.Right >= f.Left ? `<div class="sp-rect" style="${rect}"></div>` : '') + '</div><div class="sp-fields">';
    for (const field of ['Left', 'Top', 'Right', 'Bottom', 'Title', 'Background', 'Foreground', 'Active', 'CursorX', 'CursorY']) {
      if (!(field in f)) continue;
      const named = (field === 'Background' || field === 'Foreground') && colour(f[field]) ? ` <span class="sp-note">${kit.esc(colour(f[field]))}</span>` : '';
      html += `<div class="sp-field${field === 'Title' ? ' sp-wide' : ''}"><span class="sp-name">${field}</span>${kit.valueHtml(f[field], ctx, [...path, 'fields', field])}${named}</div>`;
    }
    html += '</div></div>';
  });
  html += '</div>';
  if (unused.length) html += `<p class="sp-unused"><span class="sp-name">${kit.esc(kit.say('unused'))}</span> ${kit.esc(unused.join(', '))}</p>`;
  return { html, globals: new Set(['WindowTable']) };
}

// A window table entry named as the program names it: the global holding its
// number (RedWindow), else the program's list of names.
function names(key, state, given) {
  const match = /^globals\.WindowTable\.items\.(\d+)$/.exec(key);
  if (!match) return undefined;
  const table = state.globals?.WindowTable;
  const entry = (table?.base ?? 0) + Number(match[1]);
  for (const [name, v] of Object.entries(state.globals ?? {})) if (v === entry && /Window$/.test(name)) return name;
  return given.Windows?.[entry] ?? WINDOW_NAMES[entry];
}

export default { draw, names };
