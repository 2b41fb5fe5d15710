// weekdays' records in the structure panel: DayNames with Today and its
// neighbours marked.
// The panel hands each draw its views and words as kit (web/panel/values.js):
// a layout imports nothing, so that it is the same file in the site and in a
// transcript page.

const DAY_NAMES = ['HIBA', 'HETFO', 'KEDD', 'SZERDA', 'CSUTORTOK', 'PENTEK', 'SZOMBAT', 'VASARNAP'];
function draw(ctx, kit) {
  const g = ctx.state.globals ?? {};
  if (!('Today' in g)) return null;
  const names = kit.isArray(g.DayNames) ? g.DayNames : { base: 0, items: ctx.names?.Days ?? DAY_NAMES };
  const today = g.Today;
  // The days before and after as the program computed them, and the search
  // through DayNames that found the day typed (the step's facts).
  const previous = ctx.facts.Before?.day, next = ctx.facts.After?.day;
  const compared = new Map((ctx.facts.Search ?? []).map(({ day, match }) => [day, match]));
  const changed = kit.isChanged(ctx.changed, ['globals', 'Today']);
  let html = '';
  if (typeof ctx.facts.Typed === 'string') {
    html += `<p class="sp-facts"><span class="sp-name">${kit.esc(kit.say('typed'))}</span> <span class="sp-v">${kit.esc(JSON.stringify(ctx.facts.Typed))}</span>` +
            ` — ${kit.esc(ctx.facts.Found ? kit.say('found', { day: ctx.facts.Found }) : kit.say('notFound'))}</p>`;
  }
  html += '<div class="sp-array sp-days">';
  names.items.forEach((name, i) => {
    const day = names.base + i;
    const cls = day === today ? ` sp-today${changed ? ' sp-changed' : ''}` : day === previous ? ' sp-before' : day === next ? ' sp-after' : '';
    const mark = day === today ? 'Today' : day === previous ? '← ' : day === next ? ' →' : '';
    const search = compared.has(day) ? `<span class="sp-search">${compared.get(day) ? '=' : '≠'}</span>` : '';
    html += `<div class="sp-slot${cls}"${kit.pick(day, ['globals', 'DayNames'], ['Today'])}><span class="sp-index">${day}</span><span class="sp-v">${kit.esc(name)}</span>` +
            `<span class="sp-mark">${mark}</span>${search}</div>`;
  });
  html += '</div>';
  html += kit.namedHtml('Today', today, ctx, ['globals', 'Today']);
  return { html, globals: new Set(['Today', 'DayNames']) };
}

export default { draw };
