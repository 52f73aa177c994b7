// The event loop of the hosts' thread, for the sources of local/ only.
#pragma once

#include <boost/asio/io_context.hpp>

#include "local/server.h"

namespace local {

struct Loop {
  boost::asio::io_context io{1};
};

}  // namespace local
