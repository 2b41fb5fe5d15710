// eventsim's records in the structure panel: both queues as rings of their
// slots, Front and Rear marked, the items held filled; both lanes as strips of
// cells with the events' times.
// The panel hands each draw its views and words as kit (web/panel/values.js):
// a layout imports nothing, so that it is the same file in the site and in a
// transcript page.

// The slots a queue holds from Front to Rear: the program's own (the step's
// facts), else counted here from Front.
function heldSlots(name, f, ctx, base, n) {
  const given = ctx.facts?.Held?.[name];
  if (Array.isArray(given)) return given;
  const slots = [];
  for (let k = 0, at = f.Front; k < f.Count && k < n; ++k) {
    slots.push(at);
    at = at - base + 1 >= n ? base : at + 1;
  }
  return slots;
}

// A queue's items from Front to Rear, written out whole.
function queueWords(name, q, ctx, kit) {
  const f = kit.fields(q), base = f.Items?.base ?? 1, slots = kit.items(f.Items);
  const held = heldSlots(name, f, ctx, base, slots.length).map(slot => slots[slot - base]);
  const taken = ctx.facts?.Dequeued, put = ctx.facts?.Enqueued;
  let note = '';
  if (taken?.queue === name) note = ` <span class="sp-changed">${kit.esc(kit.say('dequeued', { time: taken.time, slot: taken.slot }))}</span>`;
  if (put?.queue === name) note = ` <span class="sp-changed">${kit.esc(put.slot === null ? kit.say('refused', { time: put.time }) : kit.say('enqueued', { time: put.time, slot: put.slot }))}</span>`;
  return `<p class="sp-queue"><span class="sp-name">${kit.esc(name)}</span> Front ${f.Front} → ` +
         `<span class="sp-v">${kit.esc(held.length ? held.join(' · ') : '—')}</span> ← Rear ${f.Rear}${note}</p>`;
}

function ringSvg(name, q, ctx, kit) {
  const f = kit.fields(q), slots = kit.items(f.Items), base = f.Items?.base ?? 1, n = slots.length;
  const R = 76, C = 102;
  const held = new Set(heldSlots(name, f, ctx, base, n));
  let svg = `<g>` + kit.svgText(C, 14, name, 'sp-title');
  slots.forEach((value, i) => {
    const index = base + i, angle = (i / n) * 2 * Math.PI - Math.PI / 2;
    const x = C + R * Math.cos(angle), y = C + 20 + R * Math.sin(angle);
    const changed = kit.isChanged(ctx.changed, ['globals', name, 'fields', 'Items', 'items', i]);
    svg += `<circle data-path="globals.${name}.fields.Items.items.${i}" class="sp-cell${held.has(index) ? ' sp-held' : ''}${changed ? ' sp-changed' : ''}"${kit.pick(index, ['globals', name], ['Front', 'Rear'])} cx="${x}" cy="${y}" r="15"/>` +
           kit.svgText(x, y + 4, held.has(index) ? value : '', 'sp-cellv') +
           kit.svgText(C + (R + 22) * Math.cos(angle), C + 24 + (R + 22) * Math.sin(angle), index, 'sp-index');
  });
  for (const [field, dy] of [['Front', -8], ['Rear', 10]]) {
    const i = f[field] - base, angle = (i / n) * 2 * Math.PI - Math.PI / 2;
    const changed = kit.isChanged(ctx.changed, ['globals', name, 'fields', field]);
    svg += kit.arrow(`M${C + (dy < 0 ? -18 : 18)} ${C + 20 + dy}L${C + (R - 16) * Math.cos(angle)} ${C + 20 + (R - 16) * Math.sin(angle)}`,
                 `sp-${field.toLowerCase()}${changed ? ' sp-changed' : ''}`) +
           kit.svgText(C, C + 20 + dy + (dy < 0 ? 0 : 8), `${field} ${f[field]}`, changed ? 'sp-changed' : '');
  }
  const counted = kit.isChanged(ctx.changed, ['globals', name, 'fields', 'Count']);
  svg += kit.svgText(C, C + 54, `Count ${f.Count}`, counted ? 'sp-changed' : '');
  return svg + '</g>';
}

function draw(ctx, kit) {
  const g = ctx.state.globals ?? {};
  const queues = ['QueueK', 'QueueN'].filter(name => kit.isRecord(g[name]));
  const lanes = kit.isArray(g.TheLanes) ? g.TheLanes : null;
  if (!queues.length && !lanes) return null;
  let html = '<div class="sp-row">';
  html += kit.namedHtml('Tick', g.Tick, ctx, ['globals', 'Tick']);
  if ('QueueError' in g) html += kit.namedHtml('QueueError', g.QueueError, ctx, ['globals', 'QueueError']);
  html += '</div>';
  // Each drawing a piece of its own (see update()): the lanes' drawing, but
  // for what is filled in, stays the same from step to step.
  const pieces = [html];
  html = '';
  if (queues.length) {
    html += kit.svgStart(218 * queues.length + 12, 228, queues.join(', '));
    queues.forEach((name, i) => { html += `<g transform="translate(${i * 218 + 8} 0)">${ringSvg(name, g[name], ctx, kit)}</g>`; });
    html += '</svg>';
    html += `<div class="sp-queues">${queues.map(name => queueWords(name, g[name], ctx, kit)).join('')}</div>`;
  }
  pieces.push(html);
  html = '';
  if (lanes) {
    // A lane is drawn in two rows of 40 cells, entry first, so that it stays
    // readable beside the screen.
    const CW = 13, H = 38, PER_ROW = 40, ROW = H + 14;
    const cellsOf = lanes.items.map(kit.items);
    const rowsOf = cells => Math.max(1, Math.ceil(cells.length / PER_ROW));
    const height = 10 + cellsOf.reduce((sum, cells) => sum + rowsOf(cells) * ROW + 10, 0);
    html += kit.svgStart(30 + CW * PER_ROW, height, 'TheLanes');
    // The cells that did not change are two paths (empty, held), the changed
    // ones a shape each, and the times come last: what a step changes, a few
    // shapes and the places of the times, is all the browser draws again, and
    // all the page writes (filled in, see fill()).
    let y0 = 10, empty = '', held = '';
    const changedCells = [], times = [];
    lanes.items.forEach((lane, l) => {
      html += kit.svgText(12, y0 + H / 2 + 4, lanes.base + l, 'sp-title');
      cellsOf[l].forEach((cell, c) => {
        const cf = kit.fields(cell), x = 26 + (c % PER_ROW) * CW, y = y0 + Math.floor(c / PER_ROW) * ROW;
        const changed = kit.touched(ctx.changed, ['globals', 'TheLanes', 'items', l, 'items', c]);
        if (changed) changedCells.push(['rect', { class: `sp-cell${cf.Empty ? '' : ' sp-held'} sp-changed`, x, y, width: CW - 1, height: H }]);
        else if (cf.Empty) empty += `M${x} ${y}h${CW - 1}v${H}h${1 - CW}z`;
        else held += `M${x} ${y}h${CW - 1}v${H}h${1 - CW}z`;
        // Turned to run upwards from the cell's lower right corner.
        if (!cf.Empty) times.push(['tspan', { x: 3 - y - H, y: x + CW - 3 }, String(cf.Value)]);
        if (c % PER_ROW === 0 || (c + 1) % 10 === 0) html += kit.svgText(x + CW / 2, y + H + 10, lane.base + c, 'sp-index');
      });
      y0 += rowsOf(cellsOf[l]) * ROW + 10;
    });
    // The times one text of many pieces: one text for the browser to lay out.
    html += '<g data-live="lanes"></g><text class="sp-lanev" transform="rotate(-90)" data-live="times"></text>';
    ctx.live.lanes = [['path', { class: 'sp-cell', d: empty }], ['path', { class: 'sp-cell sp-held', d: held }], ...changedCells];
    ctx.live.times = times;
    html += '</svg>';
  }
  pieces.push(html);
  // Read out: each lane's events by their cells (the queues are written out above).
  const reading = lanes ? '<ul>' + lanes.items.map((lane, l) => {
    const events = kit.items(lane).map((cell, c) => [lane.base + c, kit.fields(cell)]).filter(([, f]) => !f.Empty);
    return `<li>TheLanes[${lanes.base + l}]: ${kit.esc(events.length ? events.map(([c, f]) => `${c}: ${f.Value}`).join(', ') : '—')}</li>`;
  }).join('') + '</ul>' : '';
  return { html: pieces, reading, globals: new Set(['Tick', 'QueueError', ...queues, ...(lanes ? ['TheLanes'] : [])]) };
}

export default { draw };
