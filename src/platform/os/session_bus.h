#pragma once
// Whether this session has a D-Bus session bus to talk to: an address in the environment, or
// the usual socket in the runtime folder. Without either, no bus is looked for: asking for one
// would launch a bus of its own, which no desktop service is on.
namespace tivro {

bool sessionBusKnown();

// Without a known bus, says so in the environment ("disabled:"), so that every library that asks
// for the session bus (Qt's accessibility bridge among them) hears at once that there is none
// instead of launching one, which costs a fork of the whole process and a wait.
void markSessionBusAbsent();

}  // namespace tivro
