// heapdemo's records in the structure panel: the ten cells in a row, each Next
// an arc to the cell it names, FreeHead and a-e pointing at their cells from below.
// The panel hands each draw its views and words as kit (web/panel/values.js):
// a layout imports nothing, so that it is the same file in the site and in a
// transcript page.

function draw(ctx, kit) {
  const g = ctx.state.globals ?? {};
  if (!kit.isArray(g.Cells)) return null;
  const cells = g.Cells.items, base = g.Cells.base;
  const W = 46, X0 = 16, Y = 110, w = X0 * 2 + W * cells.length;
  const cx = n => X0 + (n - base) * W + W / 2;
  const inRange = n => typeof n === 'number' && n >= base && n < base + cells.length;
  const free = new Set();
  for (let n = g.FreeHead, guard = 0; inRange(n) && !free.has(n) && guard < cells.length; ++guard) {
    free.add(n);
    n = kit.fields(cells[n - base]).Next;
  }
  const pointers = ['FreeHead', 'a', 'b', 'c', 'd', 'e'].filter(name => name in g);
  const held = new Set(pointers.slice(1).map(name => g[name]));
  let svg = kit.svgStart(w, 250, 'Cells');
  cells.forEach((cell, i) => {
    const n = base + i, next = kit.fields(cell).Next, path = ['globals', 'Cells', 'items', i];
    const changed = kit.touched(ctx.changed, path);
    const cls = `sp-cell${free.has(n) ? ' sp-free' : held.has(n) ? ' sp-held' : ''}${changed ? ' sp-changed' : ''}`;
    svg += `<rect class="${cls}"${kit.pick(n, ['globals', 'Cells'], ['Next', ...pointers])} x="${cx(n) - 19}" y="${Y}" width="38" height="36" rx="3"/>` +
           kit.svgText(cx(n), Y - 6, n, 'sp-index') + kit.svgText(cx(n), Y + 23, next, 'sp-cellv');
    if (inRange(next)) {
      const x1 = cx(n), x2 = cx(next), lift = 14 + Math.abs(next - n) * 7;
      svg += kit.arrow(`M${x1} ${Y - 18}Q${(x1 + x2) / 2} ${Y - 18 - lift} ${x2 + (x2 > x1 ? -6 : 6)} ${Y - 18}`,
                   changed ? 'sp-changed' : '');
    }
  });
  pointers.forEach((name, i) => {
    const value = g[name], x = X0 + 30 + i * ((w - X0 * 2 - 60) / Math.max(1, pointers.length - 1));
    const changed = kit.isChanged(ctx.changed, ['globals', name]);
    svg += `<g class="sp-pointer${changed ? ' sp-changed' : ''}">` + kit.svgText(x, 226, `${name} = ${value}`) + '</g>';
    if (inRange(value)) svg += kit.arrow(`M${x} 210L${cx(value)} ${Y + 40}`, changed ? 'sp-changed' : '');
  });
  svg += '</svg>';
  return { html: svg, globals: new Set(['Cells', ...pointers]) };
}

export default { draw };
