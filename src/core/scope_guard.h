// scope_guard.h - the base of objects that hold a state for their lifetime.
#pragma once

// An object that changes a state when made and puts it back when it goes
// (a record class, a busy count, a hold on the focus) derives from this: a copy
// would put the state back twice, so none can be made.
class ScopeGuard {
  public:
    ScopeGuard(const ScopeGuard&) = delete;
    ScopeGuard& operator=(const ScopeGuard&) = delete;

  protected:
    ScopeGuard() = default;
    ~ScopeGuard() = default;
};
