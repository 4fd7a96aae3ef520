/*
 * Picks the kind of front end for a run and builds it in place, keeping a base pointer to the one
 * made.
 */
#include "platform/frontend_choice.h"

FrontendKind frontendKindFor(bool drawsCircuit, bool writesSnapshot, bool watches) {
  if (drawsCircuit && !writesSnapshot) return FrontendKind::Window;
  // Drawing with a snapshot but no watch fails both tests and ends as Headless.
  if (drawsCircuit && watches) return FrontendKind::WatchedHeadless;
  return FrontendKind::Headless;
}

// `keys` must be set for every kind and `watch` for WatchedHeadless, since both are dereferenced
// here.
MadeFrontend::MadeFrontend(const FrontendRequest& request) {
  switch (request.kind) {
    case FrontendKind::Headless:
      frontend_ = &headless_.emplace(*request.keys);
      break;
    case FrontendKind::WatchedHeadless:
      frontend_ = &watched_.emplace(*request.keys, *request.watch, request.fileName, request.write,
                                    request.writeContext);
      break;
    case FrontendKind::Window:
      frontend_ = &window_.emplace(*request.keys, request.fileName, request.circuitName, request.watch);
      break;
  }
}
