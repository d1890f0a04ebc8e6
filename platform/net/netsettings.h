// The session's local settings: where this machine listens or connects from,
// the port offset (several instances on one host use 127.0.0.N and distinct
// offsets), the pace and the time-outs.
//
// Contract: any thread. Read from the registry store (current user, key
// kNetSettingsKey) by TWNetLoadSettings; a missing value keeps its default.
// Local-only: the pace the host chooses reaches the others as an event.
#pragma once

#include <cstdint>
#include <string>

inline constexpr const char* kNetSettingsKey = "Software\\Tarnwick Studios Ltd\\Veldmark\\Network";
// The message server's port before the offset.
inline constexpr uint16_t kSessionPort = 2612;

struct TWNetSettings {
  // "BindAddress": the address the host listens on and a player connects
  // from; empty or "0.0.0.0" means any.
  std::string bindAddress;
  // "PortOffset": added to every port of the session.
  uint32_t portOffset = 0;
  // "IdlePeriod": milliseconds between turns at normal speed.
  uint32_t idlePeriod = 100;
  // "TurnWindow": turns the host may run ahead of the slowest player.
  uint32_t turnWindow = 32;
  // "ConnectTimeout", "StartTimeout": milliseconds to reach the host, and
  // for everyone to join and become ready.
  uint32_t connectTimeout = 5000;
  uint32_t startTimeout = 60000;
  // "RecordPackets": a file every game session of this machine records its
  // turns' packets into (a packet save); empty: none is recorded.
  std::string recordPackets;
  // "ReplayPackets": a packet save the multiplayer front end plays back in
  // place of joining a game; empty: none.
  std::string replayPackets;

  uint16_t SessionPort() const { return static_cast<uint16_t>(kSessionPort + portOffset); }
};

TWNetSettings TWNetLoadSettings();
