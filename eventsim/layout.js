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

// A queue's items from Front to Rear, written out whole, the line breaking
// between them.
function queueWords(name, q, ctx, kit) {
  const f = kit.fields(q), base = f.Items?.base ?? 1, slots = kit.items(f.Items);
  const held = heldSlots(name, f, ctx, base, slots.length).map(slot => slots[slot - base]);
  const taken = ctx.facts?.Dequeued, put = ctx.facts?.Enqueued;
  let note = '';
  if (taken?.queue === name) note = ` <span class="sp-changed">${kit.esc(kit.say('dequeued', { time: taken.time, slot: taken.slot }))}</span>`;
  if (put?.queue === name) note = ` <span class="sp-changed">${kit.esc(put.slot === null ? kit.say('refused', { time: put.time }) : kit.say('enqueued', { time: put.time, slot: put.slot }))}</span>`;
  return `<p class="sp-queue"><span class="sp-name">${kit.esc(name)}</span> Front ${f.Front} → ` +
         `${held.length ? held.map(time => `<span class="sp-v">${kit.esc(time)}</span>`).join(' · ') : '<span class="sp-v">—</span>'} ← Rear ${f.Rear}${note}</p>`;
}

// A ring's measures: its centre, the inner and outer edge of its slots, where
// a slot's value is centred and where its index stands. A value runs along
// its slot's radius, so that a 16-bit time, "-32768" (six characters of the
// console's monospaced font, 0.6 em each, at 12 units), lies whole in its slot
// from 50 to 94 units out, where 20 slots leave each more than the 14 units a
// line of it needs across.
const RING = { C: 115, CY: 114, IN: 42, OUT: 98, VALUE: 72, INDEX: 106, SPAN: 234 };
const at = (r, a) => `${(RING.C + r * Math.cos(a)).toFixed(1)} ${(RING.CY + r * Math.sin(a)).toFixed(1)}`;

function ringSvg(name, q, ctx, kit) {
  const f = kit.fields(q), slots = kit.items(f.Items), base = f.Items?.base ?? 1, n = slots.length;
  const { C, CY, IN, OUT, VALUE, INDEX } = RING;
  const held = new Set(heldSlots(name, f, ctx, base, n));
  const counted = kit.isChanged(ctx.changed, ['globals', name, 'fields', 'Count']);
  // The name and Count in the corners the ring leaves free.
  let svg = '<g>' + kit.svgText(40, 14, name, 'sp-title') + kit.svgText(190, 14, `Count ${f.Count}`, counted ? 'sp-changed' : '');
  const angle = i => (i / n) * 2 * Math.PI - Math.PI / 2;
  slots.forEach((value, i) => {
    const index = base + i, a = angle(i), a0 = a - Math.PI / n, a1 = a + Math.PI / n;
    const changed = kit.isChanged(ctx.changed, ['globals', name, 'fields', 'Items', 'items', i]);
    // Turned to read outwards on the right half, inwards on the left.
    const degrees = (a * 180) / Math.PI, turn = degrees > 89.9 && degrees < 269.9 ? degrees - 180 : degrees;
    const [x, y] = at(VALUE, a).split(' ');
    svg += `<path data-path="globals.${name}.fields.Items.items.${i}" class="sp-cell${held.has(index) ? ' sp-held' : ''}${changed ? ' sp-changed' : ''}"${kit.pick(index, ['globals', name], ['Front', 'Rear'])} ` +
           `d="M${at(IN, a0)}L${at(OUT, a0)}A${OUT} ${OUT} 0 0 1 ${at(OUT, a1)}L${at(IN, a1)}A${IN} ${IN} 0 0 0 ${at(IN, a0)}z"/>` +
           `<text class="sp-cellv" font-size="12" x="${x}" y="${(Number(y) + 4).toFixed(1)}" transform="rotate(${turn.toFixed(1)} ${x} ${y})">${held.has(index) ? kit.esc(value) : ''}</text>` +
           kit.svgText(C + INDEX * Math.cos(a), CY + 4 + INDEX * Math.sin(a), index, 'sp-index');
  });
  for (const [field, dy] of [['Front', -4], ['Rear', 14]]) {
    const a = angle(f[field] - base);
    const changed = kit.isChanged(ctx.changed, ['globals', name, 'fields', field]);
    svg += kit.arrow(`M${at(31, a)}L${at(IN - 2, a)}`, `sp-${field.toLowerCase()}${changed ? ' sp-changed' : ''}`) +
           kit.svgText(C, CY + dy, `${field} ${f[field]}`, changed ? 'sp-changed' : '');
  }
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
    html += kit.svgStart(RING.SPAN * queues.length, 228, queues.join(', '));
    queues.forEach((name, i) => { html += `<g transform="translate(${i * RING.SPAN + 2} 0)">${ringSvg(name, g[name], ctx, kit)}</g>`; });
    html += '</svg>';
    html += `<div class="sp-queues">${queues.map(name => queueWords(name, g[name], ctx, kit)).join('')}</div>`;
  }
  pieces.push(html);
  html = '';
  if (lanes) {
    // A lane is drawn in two rows of 40 cells, entry first, so that it stays
    // readable beside the screen. A time runs up its cell in the console's
    // font (0.6 em at 12 units a character): the cells are as tall as the
    // longest time the queues have held (every time a lane gets comes from
    // them, and a queue's slots keep what they held), so that the cells keep
    // their height from the moment the events are read.
    const cellsOf = lanes.items.map(kit.items);
    const times = [...queues.flatMap(name => kit.items(kit.fields(g[name]).Items)),
                   ...cellsOf.flat().map(cell => kit.fields(cell)).filter(f => !f.Empty).map(f => f.Value)];
    const widest = times.reduce((most, time) => Math.max(most, String(time).length), 0);
    const CW = 13, H = Math.max(38, Math.ceil(widest * 7.3) + 6), PER_ROW = 40, ROW = H + 14;
    const rowsOf = cells => Math.max(1, Math.ceil(cells.length / PER_ROW));
    const height = 10 + cellsOf.reduce((sum, cells) => sum + rowsOf(cells) * ROW + 10, 0);
    html += kit.svgStart(30 + CW * PER_ROW, height, 'TheLanes');
    // The cells that did not change are two paths (empty, held), the changed
    // ones a shape each, and the times come last: what a step changes, a few
    // shapes and the places of the times, is all the browser draws again, and
    // all the page writes (filled in, see fill()).
    let y0 = 10, empty = '', held = '';
    const changedCells = [], placed = [];
    lanes.items.forEach((lane, l) => {
      html += kit.svgText(12, y0 + H / 2 + 4, lanes.base + l, 'sp-title');
      cellsOf[l].forEach((cell, c) => {
        const cf = kit.fields(cell), x = 26 + (c % PER_ROW) * CW, y = y0 + Math.floor(c / PER_ROW) * ROW;
        const changed = kit.touched(ctx.changed, ['globals', 'TheLanes', 'items', l, 'items', c]);
        if (changed) changedCells.push(['rect', { class: `sp-cell${cf.Empty ? '' : ' sp-held'} sp-changed`, x, y, width: CW - 1, height: H }]);
        else if (cf.Empty) empty += `M${x} ${y}h${CW - 1}v${H}h${1 - CW}z`;
        else held += `M${x} ${y}h${CW - 1}v${H}h${1 - CW}z`;
        // Turned to run upwards from the cell's lower right corner.
        if (!cf.Empty) placed.push(['tspan', { x: 3 - y - H, y: x + CW - 3 }, String(cf.Value)]);
        if (c % PER_ROW === 0 || (c + 1) % 10 === 0) html += kit.svgText(x + CW / 2, y + H + 10, lane.base + c, 'sp-index');
      });
      y0 += rowsOf(cellsOf[l]) * ROW + 10;
    });
    // The times one text of many pieces: one text for the browser to lay out.
    html += '<g data-live="lanes"></g><text class="sp-lanev sp-cellv" transform="rotate(-90)" data-live="times"></text>';
    ctx.live.lanes = [['path', { class: 'sp-cell', d: empty }], ['path', { class: 'sp-cell sp-held', d: held }], ...changedCells];
    ctx.live.times = placed;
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
