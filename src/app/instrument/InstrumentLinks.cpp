/*
 * Builds InstrumentLinks from references to the application context's own members.
 */
#include "app/instrument/InstrumentLinks.h"

#include "app/AppContext.h"

namespace vx {

InstrumentLinks LinksOf(AppContext& app) {
    return InstrumentLinks{app.S, app.Dialogue, app.InstComm, app.Waiter, app.Values};
}

}  // namespace vx
