// Keeps actors of one kind from piling up: overlapping pairs push apart.
#pragma once

namespace starvane {

class Actor;

// Pushes every other actor of `actor`'s kind whose circle overlaps its own apart from it,
// by `strength` times the overlap; a pair on top of each other gets two random kicks.
void SeparateSameKind(Actor& actor, float range, float strength);

}  // namespace starvane
