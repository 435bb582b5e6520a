// This process's own UNO environment, the local end of every connection to
// an office.
#pragma once

#include <com/sun/star/uno/XComponentContext.hpp>

namespace hosts::office {

// Made on first use and kept to the end of the process: bootstrapping it
// again is not safe, and its libraries must not be torn down while exit
// handlers still run. Throws what the bootstrap throws.
com::sun::star::uno::Reference<com::sun::star::uno::XComponentContext> LocalContext();

}  // namespace hosts::office
