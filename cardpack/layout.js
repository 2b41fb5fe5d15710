// cardpack's records in the structure panel: Table and Hand as 4 x 8 grids by
// suit and rank, Current marked in both.
// The panel hands each draw its views and words as kit (web/panel/values.js):
// a layout imports nothing, so that it is the same file in the site and in a
// transcript page.

const SUITS = ['Makk', 'Piros', 'Tok', 'Zold'];
const RANKS = ['VII', 'VIII', 'IX', 'X', 'also', 'felso', 'kiraly', 'asz'];
// The names the program gave (its first step's facts), else these.
let suits = SUITS, ranks = RANKS;

function draw(ctx, kit) {
  suits = ctx.names?.Suits ?? SUITS;
  ranks = ctx.names?.Ranks ?? RANKS;
  const g = ctx.state.globals ?? {};
  const sets = ['Table', 'Hand'].filter(name => kit.isRecord(g[name]));
  if (!sets.length) return null;
  const current = kit.fields(g.Current);
  let html = '<div class="sp-row">';
  for (const name of sets) {
    const present = kit.fields(g[name]).Present;
    // Present by suit, then by rank: nested rows of slots, or the 32 flags flat.
    const flag = (s, r) => {
      if (kit.isArray(present) && kit.isArray(present.items[0])) return present.items[s]?.items[r];
      return kit.items(present)[s * 8 + r];
    };
    const flagPath = (s, r) => (kit.isArray(present) && kit.isArray(present.items[0])
      ? ['globals', name, 'fields', 'Present', 'items', s, 'items', r]
      : ['globals', name, 'fields', 'Present', 'items', s * 8 + r]);
    html += `<table class="sp-cards"><caption>${kit.esc(name)} <span class="sp-name">Valid</span> ` +
            kit.valueHtml(kit.fields(g[name]).Valid, ctx, ['globals', name, 'fields', 'Valid']) + '</caption><tr><td></td>' +
            ranks.map(r => `<th>${r}</th>`).join('') + '</tr>';
    suits.forEach((suit, s) => {
      html += `<tr><th>${suit}</th>`;
      ranks.forEach((rank, r) => {
        const on = flag(s, r) === true, here = current.Suit === s && current.Rank === r;
        html += `<td class="${on ? 'sp-held' : ''}${kit.isChanged(ctx.changed, flagPath(s, r)) ? ' sp-changed' : ''}${here ? ' sp-current' : ''}"` +
                kit.pick({ type: 'Card', fields: { Suit: s, Rank: r } }, ['globals', name], ['Current']) +
                ` title="${suit} ${rank}">${on ? '■' : ''}</td>`;
      });
      html += '</tr>';
    });
    html += '</table>';
  }
  html += '</div>';
  if (kit.isRecord(g.Current)) {
    const changed = kit.touched(ctx.changed, ['globals', 'Current']);
    html += `<div class="sp-global${changed ? ' sp-changed' : ''}"><span class="sp-name">Current</span>` +
            `<span class="sp-v">${suits[current.Suit] ?? current.Suit} ${ranks[current.Rank] ?? current.Rank}</span></div>`;
  }
  return { html, globals: new Set([...sets, 'Current']) };
}

// A card said as one value: "Makk VII".
const words = { Card: v => `${suits[v.fields.Suit] ?? v.fields.Suit} ${ranks[v.fields.Rank] ?? v.fields.Rank}` };

// A set's flag named by its card, as the grid shows it: "Hand.Present[Zold VIII]".
function names(key, state, given) {
  const match = /^globals\.(\w+)\.fields\.Present\.items\.(\d+)\.items\.(\d+)$/.exec(key);
  if (!match) return undefined;
  const [, set, s, r] = match;
  return `${set}.Present[${(given?.Suits ?? suits)[s] ?? s} ${(given?.Ranks ?? ranks)[r] ?? r}]`;
}

export default { draw, words, names };
