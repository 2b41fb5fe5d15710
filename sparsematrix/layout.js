// sparsematrix's records in the structure panel: each matrix's nodes at their
// (Row, Column) on an Order x Order grid, NextInRow and NextInColumn as arrows,
// the heads from the left and top.
// The panel hands each draw its views and words as kit (web/panel/values.js):
// a layout imports nothing, so that it is the same file in the site and in a
// transcript page.

function sparseSvg(name, m, ctx, mine, kit) {
  const f = kit.fields(m), heap = ctx.state.heap ?? {};
  const rowHeads = kit.items(f.RowHeads), columnHeads = kit.items(f.ColumnHeads);
  const nodes = new Map();
  const walk = (ref, link) => {
    for (let guard = 0; kit.isRef(ref) && guard < 10000; ++guard) {
      const id = String(ref.ref), node = heap[id];
      if (!kit.isRecord(node)) break;
      nodes.set(id, node);
      mine.add(id);
      ref = node.fields[link];
    }
  };
  rowHeads.forEach(ref => walk(ref, 'NextInRow'));
  // The columns can only add nodes the rows did not reach: none when the rows
  // reached every heap entry.
  if (nodes.size < Object.keys(heap).length) columnHeads.forEach(ref => walk(ref, 'NextInColumn'));
  let order = f.Order || 1;
  for (const node of nodes.values()) order = Math.max(order, node.fields.Row, node.fields.Column);
  const S = Math.max(5, Math.min(28, Math.floor(560 / order)));
  const X0 = 22, Y0 = 22, size = X0 + S * order + 4;
  const cx = c => X0 + (c - 0.5) * S, cy = r => Y0 + (r - 0.5) * S;
  let svg = kit.svgStart(size, size, name).replace('<svg ', `<svg data-sparse="${kit.esc(name)}" `) +
    `<rect class="sp-area" x="${X0}" y="${Y0}" width="${S * (f.Order || 0)}" height="${S * (f.Order || 0)}"/>`;
  const step = order > 20 ? 10 : 1;
  for (let k = 1; k <= order; ++k) {
    if (k % step && k !== 1) continue;
    svg += kit.svgText(cx(k), Y0 - 12, k, 'sp-index') + kit.svgText(X0 - 12, cy(k) + 3, k, 'sp-index');
  }
  // A few hundred nodes on cells big enough for an arrow head are drawn one
  // by one, with arrow heads and their values to hover; more, or smaller, are
  // drawn as one path of squares and two of links (the direction is plain:
  // right, down), and the pointer reads a value off. Only the changed ones
  // keep their own shapes then, so a step redraws three paths and a few nodes.
  const many = nodes.size > 400 || S < 12;
  // The nodes a change touches, so that the rest need no asking.
  const touchedIds = new Set();
  for (const key of ctx.changed) if (key.startsWith('heap.')) touchedIds.add(key.split('.')[1]);
  const nodeChanged = (id, field) => touchedIds.has(id) && kit.isChanged(ctx.changed, ['heap', id, 'fields', field]);
  // Tenths of a pixel, so that the long paths stay short texts.
  const half = Math.round(S * 3.2) / 10;
  let links = '', changedLinks = '', rowPath = '', columnPath = '';
  const linkPath = (x1, y1, x2, y2, row) =>
    row ? `M${(x1 + half).toFixed(1)} ${y1}h${(x2 - x1 - half * 2 - 1).toFixed(1)}`
        : `M${x1} ${(y1 + half).toFixed(1)}v${(y2 - y1 - half * 2 - 1).toFixed(1)}`;
  const link = (x1, y1, x2, y2, row, changed) => {
    const d = linkPath(x1, y1, x2, y2, row);
    if (changed) changedLinks += kit.arrow(d, `sp-changed ${row ? 'sp-rowlink' : 'sp-collink'}`);
    else if (many) row ? (rowPath += d) : (columnPath += d);
    else links += `<path class="sp-arrow ${row ? 'sp-rowlink' : 'sp-collink'}" d="${d}" marker-end="url(#sp-head)"/>`;
  };
  // Whether anything in the heads changed, so that the rest need no asking.
  const rowsChanged = kit.touched(ctx.changed, ['globals', name, 'fields', 'RowHeads']);
  const columnsChanged = kit.touched(ctx.changed, ['globals', name, 'fields', 'ColumnHeads']);
  rowHeads.forEach((ref, i) => {
    const node = kit.isRef(ref) && heap[ref.ref];
    if (!kit.isRecord(node)) return;
    const changed = rowsChanged && kit.isChanged(ctx.changed, ['globals', name, 'fields', 'RowHeads', 'items', i]);
    link(X0 - half - 4, cy(node.fields.Row), cx(node.fields.Column), cy(node.fields.Row), true, changed);
  });
  columnHeads.forEach((ref, i) => {
    const node = kit.isRef(ref) && heap[ref.ref];
    if (!kit.isRecord(node)) return;
    const changed = columnsChanged && kit.isChanged(ctx.changed, ['globals', name, 'fields', 'ColumnHeads', 'items', i]);
    link(cx(node.fields.Column), Y0 - half - 4, cx(node.fields.Column), cy(node.fields.Row), false, changed);
  });
  let boxes = '', squares = '';
  const box = `h${(half * 2).toFixed(1)}v${(half * 2).toFixed(1)}h${(-half * 2).toFixed(1)}z`;
  const big = S >= 18;
  const values = new Map();
  // The pieces of the long paths a node adds, kept from draw to draw with what
  // places them (its cell, where its links end): a far jump formats only the
  // nodes that came or moved. Forgotten when the cells change size, or when
  // it holds many more nodes than are drawn (freed ones).
  let memo = ctx.memo.get(name);
  if (!memo || memo.S !== S || memo.pieces.size > nodes.size * 2 + 10000) ctx.memo.set(name, memo = { S, pieces: new Map() });
  for (const [id, node] of nodes) {
    const n = node.fields, x = cx(n.Column), y = cy(n.Row);
    values.set(n.Row * 65536 + n.Column, n.Value);
    const right = kit.isRef(n.NextInRow) && heap[n.NextInRow.ref], down = kit.isRef(n.NextInColumn) && heap[n.NextInColumn.ref];
    if (many && !touchedIds.has(id)) {
      const column = kit.isRecord(right) ? right.fields.Column : null, row = kit.isRecord(down) ? down.fields.Row : null;
      let piece = memo.pieces.get(id);
      if (!piece || piece.r !== n.Row || piece.c !== n.Column || piece.column !== column || piece.row !== row) {
        piece = { r: n.Row, c: n.Column, column, row,
                  rowPath: column === null ? '' : linkPath(x, y, cx(column), y, true),
                  columnPath: row === null ? '' : linkPath(x, y, x, cy(row), false),
                  square: `M${(x - half).toFixed(1)} ${(y - half).toFixed(1)}${box}` };
        memo.pieces.set(id, piece);
      }
      rowPath += piece.rowPath;
      columnPath += piece.columnPath;
      squares += piece.square;
      continue;
    }
    if (kit.isRecord(right)) link(x, y, cx(right.fields.Column), y, true, nodeChanged(id, 'NextInRow'));
    if (kit.isRecord(down)) link(x, y, x, cy(down.fields.Row), false, nodeChanged(id, 'NextInColumn'));
    const changed = nodeChanged(id, 'Value');
    if (many && !changed) {
      squares += `M${(x - half).toFixed(1)} ${(y - half).toFixed(1)}${box}`;
      continue;
    }
    boxes += `<g data-path="heap.${id}" class="sp-node${changed ? ' sp-changed' : ''}"${kit.pick({ ref: id })}>${many ? '' : `<title>(${n.Row},${n.Column}) = ${n.Value}</title>`}` +
             `<rect x="${x - half}" y="${y - half}" width="${half * 2}" height="${half * 2}"/>` +
             (big ? kit.svgText(x, y + 4, n.Value, 'sp-cellv') : '') + '</g>';
  }
  ctx.readouts[name] = { X0, Y0, S, size, values, DefaultValue: f.DefaultValue };
  if (many) {
    // The three long paths are filled in (see fill()).
    ctx.live['links ' + name] = [['path', { class: 'sp-arrow sp-rowlink', d: rowPath }], ['path', { class: 'sp-arrow sp-collink', d: columnPath }]];
    ctx.live['nodes ' + name] = [['path', { d: squares }]];
    return svg + `<g class="sp-links" data-live="links ${kit.esc(name)}"></g><g class="sp-node" data-live="nodes ${kit.esc(name)}"></g>` +
           boxes + changedLinks + '</svg>';
  }
  return svg + `<g class="sp-links">${links}</g>` + boxes + changedLinks + '</svg>';
}

function draw(ctx, kit) {
  const g = ctx.state.globals ?? {};
  const names = Object.keys(g).filter(name => kit.isRecord(g[name]) && g[name].type === 'SparseMatrix');
  if (!names.length) return null;
  const mine = new Set();
  let html = '';
  // The tally that chose a new DefaultValue: each value with how often it
  // stands in the matrix, the commonest (the first met of a tie) marked.
  const tally = ctx.facts.Tally;
  if (Array.isArray(tally?.entries)) {
    html += `<table class="sp-tally"><caption class="sp-facts">${kit.esc(kit.say('tally'))}</caption>` +
            `<tr><th scope="row">Value</th>${tally.entries.map(e => `<td class="${e.value === tally.best?.value ? 'sp-best' : ''}">${kit.esc(e.value)}</td>`).join('')}</tr>` +
            `<tr><th scope="row">Count</th>${tally.entries.map(e => `<td class="${e.value === tally.best?.value ? 'sp-best' : ''}">${kit.esc(e.count)}</td>`).join('')}</tr></table>` +
            (tally.best ? `<p class="sp-facts">${kit.esc(kit.say('best'))}: <span class="sp-v sp-changed">${kit.esc(tally.best.value)}</span> (${kit.esc(tally.best.count)}×)</p>` : '');
  }
  html += '<div class="sp-row sp-wrap">';
  for (const name of names) {
    const f = g[name].fields, before = mine.size;
    const svg = sparseSvg(name, g[name], ctx, mine, kit);
    html += `<div class="sp-matrix"><h3>${kit.esc(name)}</h3>` +
            `<div class="sp-field"><span class="sp-name">Order</span>${kit.valueHtml(f.Order, ctx, ['globals', name, 'fields', 'Order'])}` +
            ` <span class="sp-name">DefaultValue</span>${kit.valueHtml(f.DefaultValue, ctx, ['globals', name, 'fields', 'DefaultValue'])}` +
            ` <span class="sp-note">${kit.esc(kit.say('nodes', { n: mine.size - before }))}</span></div>${svg}` +
            `<p class="sp-readout" data-readout="${kit.esc(name)}" aria-hidden="true"></p></div>`;
  }
  html += '</div>';
  // Mostly every heap entry is a node drawn: then none is left to look for.
  const heap = ctx.state.heap ?? {}, ids = Object.keys(heap);
  let loose = 0;
  if (ids.length > mine.size) for (const id of ids) if (!mine.has(id) && kit.isRecord(heap[id]) && heap[id].type === 'MatrixNode') ++loose;
  if (loose) html += `<p class="sp-note">${kit.esc(kit.say('unreachable', { n: loose }))}</p>`;
  const drawnHeap = id => mine.has(String(id));
  drawnHeap.all = ids.length === mine.size;
  // Read out: each row's list from its head along NextInRow, and each
  // column's along NextInColumn (up to a few hundred nodes).
  let reading = '';
  for (const name of names) {
    const f = g[name].fields;
    const walk = (ref, link) => {
      const out = [];
      for (let guard = 0; kit.isRef(ref) && kit.isRecord(heap[ref.ref]) && guard < 500; ++guard) {
        const n = heap[ref.ref].fields;
        out.push(`(${n.Row},${n.Column}) = ${n.Value}`);
        ref = n[link];
      }
      return out.join(' → ');
    };
    if (ids.length > 400) { reading += `<p>${kit.esc(name)}: ${kit.esc(kit.say('nodes', { n: ids.length }))}</p>`; continue; }
    reading += `<h4>${kit.esc(name)}</h4><ul>` +
      kit.items(f.RowHeads).map((ref, i) => (kit.isRef(ref) ? `<li>RowHeads[${f.RowHeads.base + i}]: ${kit.esc(walk(ref, 'NextInRow'))}</li>` : '')).join('') +
      kit.items(f.ColumnHeads).map((ref, i) => (kit.isRef(ref) ? `<li>ColumnHeads[${f.ColumnHeads.base + i}]: ${kit.esc(walk(ref, 'NextInColumn'))}</li>` : '')).join('') + '</ul>';
  }
  return { html, reading, globals: new Set(names), heap: drawnHeap };
}

export default { draw };
