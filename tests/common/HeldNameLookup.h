#pragma once

namespace quelmont::testing
{

//==============================================================================
/** Name lookups of `host` wait until the test lets them go, and then fail, as with a
    name server that does not answer. A program linked with the library
    `quelmont_held_name_lookup` has a `getaddrinfo` of its own that takes the C
    library's place in the whole process; every other name goes on to the real one.
    A lookup held for a minute gives up by itself, so a faulty test cannot hang; a
    program may exit while one is held. */
class HeldNameLookup
{
public:
    static constexpr const char* host = "held-lookup.invalid";

    /** Lookups of the host wait from now on. */
    HeldNameLookup();
    /** Lets them go. */
    ~HeldNameLookup();

    /** Waits at most that long for a lookup of the host to be waiting. */
    bool waitForLookup (int timeoutMs) const;
    /** Whether a lookup of the host is waiting now. */
    bool isWaiting() const;
    /** Lets every lookup of the host go; they fail at once until the next one of
        these is made. */
    void release();

    HeldNameLookup (const HeldNameLookup&) = delete;
    HeldNameLookup& operator= (const HeldNameLookup&) = delete;
};

} // namespace quelmont::testing
