// The largest single allocation made while a call runs. Every allocation of the datafiles test
// program passes the replacement operator new of pray_file_test.cpp, which keeps the count.
#pragma once

#include <cstddef>
#include <functional>

namespace kavtest {

std::size_t LargestAllocationDuring(const std::function<void()>& call);

}  // namespace kavtest
