// The speaker layout the 3-D sounds pan into. Gain arrays use this channel order: 0 front
// on the negative-azimuth side, 1 front positive side, 2 rear negative side, 3 rear
// positive side, 4 front centre, 5 the unpanned channel. The shares are power shares.
#pragma once

#include <array>

namespace starvane {

struct SpeakerGainSet {
  // The shares for a source at the listener, blended in below the spread distance.
  std::array<float, 6> spreadGains{};
  float spreadDistance = 0.0f;
  // Two more panning values of the speaker mode, for the panned submix kind.
  std::array<float, 2> panning{};
};

SpeakerGainSet& SpeakerGains();

// Fills the spread gains for the speaker mode; at sound start-up, after the spread
// distance is set.
void SetupSpeakerGains();

// The six shares of one source. In speaker mode 5 every source takes the same front
// shares: the azimuth, spread distance and angles do not change them.
void ComputeSpeakerGains(std::array<float, 6>& gains, float azimuth, float spreadDistance,
                         float frontAngle, float rearAngle);

}  // namespace starvane
