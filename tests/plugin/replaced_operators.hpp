#pragma once

// The global allocation operators of a test program, replaced by ones over malloc and free
// (replaced_operators.cpp), every form of them, so that a block is released by the same heap
// whatever form made it. Each program that links them says, through this one function, what
// becomes of an allocation: it may count it, and it may make it fail as an exhausted heap
// does (the throwing forms then throw std::bad_alloc, the nothrow forms return null).

namespace quillfold::testing {

// Called once for each allocation, before it is made; true makes it fail.
bool allocationFails() noexcept;

}  // namespace quillfold::testing
