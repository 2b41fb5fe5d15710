#include "cardpack_steps.h"

#include "card_set.h"
#include "dealing.h"

namespace {

void DescribeSet(ValueWriter& out, const CardSet& set) {
  out.BeginRecord("CardSet");
  out.Name("Present").BeginArray(0);
  for (const auto& suit : set.Present) {
    out.BeginArray(0);
    for (bool present : suit) out.Boolean(present);
    out.EndArray();
  }
  out.EndArray();
  out.Name("Valid").Boolean(set.Valid);
  out.EndRecord();
}

template <std::size_t N, std::size_t Count>
void DescribeNames(ValueWriter& out, const std::array<BoundedString<N>, Count>& names) {
  out.BeginArray(0);
  for (const auto& name : names) out.Text(name.str());
  out.EndArray();
}

}  // namespace

void DescribeCardpack(ValueWriter& globals, ValueWriter&) {
  DescribeSet(globals.Name("Table"), Table);
  DescribeSet(globals.Name("Hand"), Hand);
  globals.Name("Current").BeginRecord("Card");
  globals.Name("Suit").Number(static_cast<int>(Current.suit));
  globals.Name("Rank").Number(static_cast<int>(Current.rank));
  globals.EndRecord();
  DescribeNames(globals.Name("SuitNames"), SuitNames);
  DescribeNames(globals.Name("RankNames"), RankNames);
}
