// The program's dealing sequence: the whole pack on the table, then one random
// card at a time from the table into the hand, with the screen after each.
#pragma once

#include "card_set.h"

/// The cards still on the table.
extern CardSet Table;

/// The cards drawn so far.
extern CardSet Hand;

/// The card just drawn, then the hand's best and worst card in turn.
extern Card Current;

/// Turns of the deal, one card each.
constexpr int kTurns = 32;

/// Runs the whole sequence: the first screen, 32 turns each ended by a key, and
/// the closing line with its key.
void DealThePack();
