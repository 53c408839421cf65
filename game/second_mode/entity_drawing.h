// What the render pass draws of the second game mode.
#pragma once

namespace starvane {

class Entity;

// Each shard as one glow segment, into the object and object-glow batches.
void DrawShards();
// The live enemies, the player shots and then the craft of the game world's entity lists,
// into the object and object-glow batches.
void DrawEntities();
// One entity's outline; a materialising one as two growing, fading copies.
void DrawEntity(Entity& e);
void DrawMaterialisingEntity(Entity& e);
// The arena border through the line batch, and while a bomb goes off a quad over the
// whole arena.
void DrawArenaBorder();

}  // namespace starvane
