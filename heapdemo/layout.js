// heapdemo's records in the structure panel: the ten cells in a row, each Next
// an arc to the cell it names, FreeHead and a-e pointing at their cells from below.
// The panel hands each draw its views and words as kit (web/panel/values.js):
// a layout imports nothing, so that it is the same file in the site and in a
// transcript page.

// The free chain from FreeHead in order: the program's own (the step's facts),
// else followed here through the cells' Next.
function freeChain(ctx, kit, cells, base, inRange) {
  if (Array.isArray(ctx.facts?.FreeChain)) return ctx.head.facts.FreeChain;
  const chain = [];
  for (let n = ctx.state.globals.FreeHead; inRange(n) && !chain.includes(n); n = kit.fields(cells[n - base]).Next) chain.push(n);
  return chain;
}

function draw(ctx, kit) {
  const g = ctx.state.globals ?? {};
  if (!kit.isArray(g.Cells)) return null;
  const cells = g.Cells.items, base = g.Cells.base;
  const W = 46, X0 = 16, Y = 110, w = X0 * 2 + W * cells.length;
  const cx = n => X0 + (n - base) * W + W / 2;
  const inRange = n => typeof n === 'number' && n >= base && n < base + cells.length;
  const chain = freeChain(ctx, kit, cells, base, inRange);
  const free = new Set(chain);
  const pointers = ['FreeHead', 'a', 'b', 'c', 'd', 'e'].filter(name => name in g);
  const heldBy = ctx.facts?.Held ?? Object.fromEntries(pointers.slice(1).filter(name => inRange(g[name])).map(name => [name, g[name]]));
  const held = new Set(Object.values(heldBy));
  let svg = kit.svgStart(w, 250, 'Cells');
  // Only the chain's links are arrows, in the chain's order; a held cell's
  // Next is what it kept from the chain, written in grey and linked nowhere.
  const link = new Map(chain.map((n, i) => [n, chain[i + 1]]));
  cells.forEach((cell, i) => {
    const n = base + i, next = kit.fields(cell).Next, path = ['globals', 'Cells', 'items', i];
    const changed = kit.touched(ctx.changed, path);
    const kind = free.has(n) ? ' sp-free' : held.has(n) ? ' sp-held' : '';
    svg += `<rect data-path="globals.Cells.items.${i}" class="sp-cell${kind}${changed ? ' sp-changed' : ''}"${kit.pick(n, ['globals', 'Cells'], ['Next', ...pointers])} x="${cx(n) - 19}" y="${Y}" width="38" height="36" rx="3"/>` +
           kit.svgText(cx(n), Y - 6, n, 'sp-index') +
           kit.svgText(cx(n), Y + 23, next, `sp-cellv${free.has(n) ? '' : ' sp-leftover'}`);
    const to = link.get(n);
    if (to !== undefined && inRange(to)) {
      const x1 = cx(n), x2 = cx(to), lift = 14 + Math.abs(to - n) * 7;
      svg += kit.arrow(`M${x1} ${Y - 18}Q${(x1 + x2) / 2} ${Y - 18 - lift} ${x2 + (x2 > x1 ? -6 : 6)} ${Y - 18}`,
                       `sp-chain${changed ? ' sp-changed' : ''}`);
    }
  });
  pointers.forEach((name, i) => {
    const value = g[name], x = X0 + 30 + i * ((w - X0 * 2 - 60) / Math.max(1, pointers.length - 1));
    const changed = kit.isChanged(ctx.changed, ['globals', name]);
    svg += `<g data-path="globals.${name}" class="sp-pointer${changed ? ' sp-changed' : ''}">` + kit.svgText(x, 226, `${name} = ${value}`) + '</g>';
    if (inRange(value)) svg += kit.arrow(`M${x} 210L${cx(value)} ${Y + 40}`, changed ? 'sp-changed' : '');
  });
  svg += '</svg>';
  // The chain written out as the program prints it, which is also the
  // drawing's words for a screen reader.
  const printed = typeof ctx.facts?.FreeChainText === 'string' ? ctx.head.facts.FreeChainText.split(':') : [...chain, '0'];
  const chainChanged = kit.isChanged(ctx.changed, ['globals', 'FreeHead']) || chain.some(n => kit.touched(ctx.changed, ['globals', 'Cells', 'items', n - base]));
  const words = `<p class="sp-chaintext${chainChanged ? ' sp-changed' : ''}"><span class="sp-name">${kit.esc(kit.say('chain'))}</span> ` +
                `${kit.esc(['FreeHead', ...printed].join(' → '))}</p>`;
  const swatch = cls => `<svg class="sp-swatch" viewBox="0 0 20 14" width="20" height="14" aria-hidden="true">${cls}</svg>`;
  const legend = `<ul class="sp-legend" aria-label="${kit.esc(kit.say('legend'))}">` +
    `<li>${swatch('<rect class="sp-cell sp-free" x="1" y="1" width="18" height="12" rx="2"/>')}${kit.esc(kit.say('freeCell'))}</li>` +
    `<li>${swatch('<rect class="sp-cell sp-held" x="1" y="1" width="18" height="12" rx="2"/>')}${kit.esc(kit.say('heldCell'))}</li>` +
    `<li>${swatch('<rect class="sp-cell" x="1" y="1" width="18" height="12" rx="2"/>')}${kit.esc(kit.say('otherCell'))}</li>` +
    `<li>${swatch('<path class="sp-arrow sp-chain" d="M1 11Q10 0 19 11"/>')}${kit.esc(kit.say('freeLink'))}</li>` +
    `<li>${swatch('<text class="sp-cellv sp-leftover" x="10" y="12">7</text>')}${kit.esc(kit.say('leftoverLink'))}</li>` +
    `<li>${swatch('<rect class="sp-cell sp-changed" x="2" y="2" width="16" height="10" rx="2"/>')}${kit.esc(kit.say('changed'))}</li></ul>`;
  const reading = `<ul><li>${kit.esc(kit.say('chain'))}: ${kit.esc(['FreeHead', ...printed].join(' → '))}</li>` +
    Object.entries(heldBy).map(([name, n]) => `<li>${kit.esc(name)} → ${kit.esc(n)}</li>`).join('') +
    cells.map((cell, i) => `<li>Cells[${base + i}].Next = ${kit.esc(kit.fields(cell).Next)}` +
                           `${free.has(base + i) ? '' : held.has(base + i) ? ` (${kit.esc(kit.say('heldCell'))})` : ''}</li>`).join('') + '</ul>';
  return { html: [words + svg, legend], reading, globals: new Set(['Cells', ...pointers]) };
}

export default { draw };
