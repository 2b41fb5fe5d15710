// weekdays' records in the structure panel: DayNames with Today and its
// neighbours marked.
// The panel hands each draw its views and words as kit (web/panel/values.js):
// a layout imports nothing, so that it is the same file in the site and in a
// transcript page.

const DAY_NAMES = ['HIBA', 'HETFO', 'KEDD', 'SZERDA', 'CSUTORTOK', 'PENTEK', 'SZOMBAT', 'VASARNAP'];
function draw(ctx, kit) {
  const g = ctx.state.globals ?? {};
  if (!('Today' in g)) return null;
  const names = kit.isArray(g.DayNames) ? g.DayNames : { base: 0, items: DAY_NAMES };
  const today = g.Today;
  const valid = today >= 1 && today <= 7;
  const previous = valid ? (today === 1 ? 7 : today - 1) : null, next = valid ? (today === 7 ? 1 : today + 1) : null;
  const changed = kit.isChanged(ctx.changed, ['globals', 'Today']);
  let html = '<div class="sp-array sp-days">';
  names.items.forEach((name, i) => {
    const day = names.base + i;
    const cls = day === today ? ` sp-today${changed ? ' sp-changed' : ''}` : day === previous ? ' sp-before' : day === next ? ' sp-after' : '';
    const mark = day === today ? 'Today' : day === previous ? '← ' : day === next ? ' →' : '';
    html += `<div class="sp-slot${cls}"${kit.pick(day, ['globals', 'DayNames'], ['Today'])}><span class="sp-index">${day}</span><span class="sp-v">${kit.esc(name)}</span>` +
            `<span class="sp-mark">${mark}</span></div>`;
  });
  html += '</div>';
  html += kit.namedHtml('Today', today, ctx, ['globals', 'Today']);
  return { html, globals: new Set(['Today', 'DayNames']) };
}

export default { draw };
