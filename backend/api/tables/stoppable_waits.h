// The waits of the tables' loaders, which end early when their pass is stopped. Main thread.
#pragma once

#include <optional>
#include <stop_token>
#include <string>

#include "base/clock.h"
#include "base/task.h"
#include "net/http.h"

namespace Tavro::Quarn::Tables {

// False when it was stopped.
base::Task<bool> Delay(base::Duration delay, std::stop_token token);

// Nothing when it was stopped. Throws base::FormatError for a bare file name, which is what an
// address comes to when no base is configured.
base::Task<std::optional<net::HttpResponse>> Get(std::string url, base::Duration timeout,
                                                 std::stop_token token);

}  // namespace Tavro::Quarn::Tables
