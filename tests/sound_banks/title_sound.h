// The game's sound system on the packed game data, started as the game starts it (engine,
// wave banks, both sound banks through the real parser, names bound, voices and outputs made)
// over whichever audio calls are installed, then stepped one video frame at a time. Used by
// the golden cue and mix tests and the busy-scene benchmark, so it reports faults as text.
#pragma once

#include <filesystem>
#include <string>

namespace starvane::sound::test {

class TitleSound {
 public:
  // Empty on success, else what could not be read or built.
  std::string Start(const std::filesystem::path& game_data);
  // Destroys both banks and clears the engine's globals.
  ~TitleSound();

  // One video frame: the sound thread's tick, then both bank updates.
  static void Frame();

 private:
  bool started_ = false;
};

}  // namespace starvane::sound::test
