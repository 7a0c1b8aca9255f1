// SPDX-License-Identifier: GPL-3.0-or-later
// The seed bank of zorvex-sim: a fixed range of seeds played to their end by
// one player, summarised as survival rather than one mean.
//
//   zorvex-sim --bank FIRST..LAST [--budget-ms N] [--player NAME] [--jobs N]
//              [--move-cap N] [--csv FILE]
//
// Every seed starts a new game (as --seed does) that the player plays until it
// ends or reaches the move cap (a capped game counts as survived so far: its
// moves count, it adds no death). Players: engine (today's, the default),
// engine-v1 (the engine before rollouts, kept as a fixed baseline), greedy,
// random. The report gives mean, P10, median and P90 of score and of moves
// (percentiles interpolated between order statistics), deaths per 1,000 moves
// (games that ended / all moves played x 1000) with its exact Poisson 95 %
// interval, and processor time per move. Games are shared out over --jobs
// threads; the figures do not depend on how many. --csv writes one line per
// game: seed,player,budget_ms,score,moves,ended,cpu_ms.
//
// Limits: at most 1,000,000 seeds, 64 jobs, a move cap of at most 10,000,000.
#pragma once

namespace sim_bank {

// True when the command line asks for a bank (it holds --bank).
[[nodiscard]] bool WantsBank(int argc, char** argv);
// Runs the bank the command line describes; the exit status (2 on a bad line).
[[nodiscard]] int RunBank(int argc, char** argv);

}  // namespace sim_bank
