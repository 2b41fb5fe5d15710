// specmatrix's records in the structure panel: each special matrix's 3 x 3
// grid of the indices its address function gives, beside the slots of its
// storage block; choosing a position writes out its address calculation and
// marks its slot.
// The panel hands each draw its views and words as kit (web/panel/values.js):
// a layout imports nothing, so that it is the same file in the site and in a
// transcript page.

const KIND_NAMES = ['DIAG', 'FELSö', 'ALSó', 'SZIM', 'TOEP', 'HANK'];
function draw(ctx, kit) {
  const g = ctx.state.globals ?? {};
  const names = Object.keys(g).filter(name => kit.isRecord(g[name]) && g[name].type === 'SpecialMatrix');
  const squares = Object.keys(g).filter(name => kit.isRecord(g[name]) && g[name].type === 'SquareMatrix');
  if (!names.length && !squares.length) return null;
  const drawn = new Set();
  let html = `<label class="sp-option"><input type="checkbox" data-option="bytes"${ctx.bytes ? ' checked' : ''}> ${kit.esc(kit.say('bytes'))}</label>`;
  for (const name of names) {
    const f = g[name].fields, path = ['globals', name, 'fields'];
    const indices = kit.fields(f.address).indices ?? [];
    const block = kit.isRef(f.storage) ? ctx.state.heap?.[f.storage.ref] : null;
    const blockPath = kit.isRef(f.storage) ? ['heap', f.storage.ref] : null;
    if (kit.isRef(f.storage)) drawn.add(String(f.storage.ref));
    // The position the step read, with its address calculation (the step's
    // facts), unless the student chose one.
    const address = ctx.facts.Address?.matrix === name ? ctx.facts.Address : null;
    const chosen = ctx.chosen?.[name] ?? (address ? [address.row - 1, address.column - 1] : null);
    const chosenIndex = chosen ? indices[chosen[0]]?.[chosen[1]] : undefined;
    html += `<div class="sp-matrix${kit.touched(ctx.changed, ['globals', name]) ? ' sp-touched' : ''}"><h3>${kit.esc(name)}</h3>` +
            `<div class="sp-field"><span class="sp-name">kind</span>${kit.valueHtml(f.kind, ctx, [...path, 'kind'])}` +
            ` <span class="sp-v">${kit.esc((ctx.names?.Kinds ?? KIND_NAMES)[f.kind] ?? '')}</span></div>` +
            `<div class="sp-field"><span class="sp-name">address</span><span class="sp-v">${kit.esc(kit.fields(f.address).name ?? '')}</span></div>` +
            `<div class="sp-field"><span class="sp-name">error</span>${kit.valueHtml(f.error, ctx, [...path, 'error'])}</div>`;
    // The calculation of the position chosen comes with every step's facts,
    // row by row, as the program's address function works it out.
    const calculation = ctx.chosen?.[name] ? ctx.facts.Calculations?.[name]?.[chosen[0]]?.[chosen[1]] : address?.calculation;
    if (calculation) {
      html += `<p class="sp-facts sp-address"><span class="sp-name">${kit.esc(kit.say('address'))}</span> ` +
              `<span class="sp-v">${kit.esc(calculation)}</span> → ${kit.esc(kit.say('slot', { slot: chosenIndex }))}</p>`;
    }
    html += '<div class="sp-row">';
    // No address function yet (no kind read): no grid to choose from.
    if (indices.length) {
      html += `<table class="sp-grid" aria-label="${kit.esc(name)}.address"><tr><td></td><th>1</th><th>2</th><th>3</th></tr>`;
      for (let r = 0; r < 3; ++r) {
        html += `<tr><th>${r + 1}</th>`;
        for (let c = 0; c < 3; ++c) {
          const index = indices[r]?.[c];
          const on = chosen && chosen[0] === r && chosen[1] === c;
          html += `<td><button type="button" class="${on ? 'sp-chosen' : index === chosenIndex && chosen ? 'sp-same' : ''}" ` +
                  `data-choose="${kit.esc(name)} ${r} ${c}" aria-pressed="${on}" aria-label="${kit.esc(kit.say('position', { row: r + 1, column: c + 1, index }))}">` +
                  `${kit.esc(index ?? '')}</button></td>`;
        }
        html += '</tr>';
      }
      html += '</table>';
    }
    if (kit.isArray(block)) {
      html += '<div class="sp-array sp-storage">';
      block.items.forEach((item, i) => {
        const index = block.base + i, p = [...blockPath, 'items', i];
        html += `<div data-path="${kit.esc(p.join('.'))}" class="sp-slot${index === chosenIndex ? ' sp-chosen' : ''}${kit.isChanged(ctx.changed, p) ? ' sp-changed' : ''}">` +
                `<span class="sp-index">${index}</span>${kit.valueHtml(item, ctx, p)}</div>`;
      });
      html += '</div>';
    } else if (block) {
      html += kit.valueHtml(block, ctx, blockPath);
    } else {
      html += `<span class="sp-v sp-nil">storage ${kit.say('nil')}</span>`;
    }
    html += '</div></div>';
  }
  for (const name of squares) html += kit.namedHtml(name, g[name], ctx, ['globals', name]);
  return { html, globals: new Set([...names, ...squares]), heap: id => drawn.has(String(id)) };
}

// A storage block named by the matrix that holds it: "FirstMatrix.storage".
function names(key, state) {
  const match = /^heap\.([^.]+)$/.exec(key);
  if (!match) return undefined;
  for (const [name, v] of Object.entries(state.globals ?? {}))
    if (v?.type === 'SpecialMatrix' && v.fields?.storage?.ref === match[1]) return `${name}.storage`;
  return undefined;
}

export default { draw, names };
