// held_to_permissions.h - holds a test to file permissions even when it runs as the superuser.
//
// The superuser passes every permission check through its capabilities
// (overriding read, write and search bits, acting as any file's owner,
// ignoring the immutable flag), so a test of a file or folder that refuses
// writing proves nothing when it runs as root, as it does in CI. While a
// `HeldToPermissions` lives, the calling thread has those capabilities
// out of its effective set and the kernel checks its opens against the
// permission bits like any other user's; the destructor puts them back.
// Taking a capability out of the effective set needs no privilege, and
// putting back one that is still permitted needs none either, so this works
// in a plain container. For an ordinary user the effective set is already
// empty and nothing changes.
//
// access() does not see the change (the kernel checks it with the full
// permitted set of a root caller), so a test probes a target by trying it.
#pragma once

#include <linux/capability.h>
#include <sys/syscall.h>
#include <unistd.h>

class HeldToPermissions {
  public:
    HeldToPermissions() {
        held_ = ::syscall(SYS_capget, &header_, saved_) == 0;
        if (!held_) return;
        __user_cap_data_struct reduced[2] = {saved_[0], saved_[1]};
        constexpr unsigned Overrides = (1u << CAP_DAC_OVERRIDE) | (1u << CAP_DAC_READ_SEARCH) |
                                       (1u << CAP_FOWNER) | (1u << CAP_LINUX_IMMUTABLE);
        reduced[0].effective &= ~Overrides;
        held_ = ::syscall(SYS_capset, &header_, reduced) == 0;
    }
    ~HeldToPermissions() {
        if (held_) ::syscall(SYS_capset, &header_, saved_);
    }
    HeldToPermissions(const HeldToPermissions&) = delete;
    HeldToPermissions& operator=(const HeldToPermissions&) = delete;

    // False when the capabilities could not be read or changed.
    bool held() const { return held_; }

  private:
    __user_cap_header_struct header_{_LINUX_CAPABILITY_VERSION_3, 0};
    __user_cap_data_struct saved_[2] = {};
    bool held_ = false;
};
