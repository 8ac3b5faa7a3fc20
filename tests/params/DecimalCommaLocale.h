#pragma once

#include <clocale>
#include <cstdio>
#include <locale>
#include <string>

/** Switches the C and C++ locales to German (decimal comma) for one scope, as a
    host may do, and restores both afterwards. */
class DecimalCommaLocale
{
public:
    DecimalCommaLocale()
        : previousC (std::setlocale (LC_ALL, nullptr)),
          previousCpp (std::locale())
    {
        for (auto* name : { "de_DE.UTF-8", "de_DE.utf8" })
        {
            if (std::setlocale (LC_ALL, name) != nullptr)
            {
                std::locale::global (std::locale (name));
                active = true;
                break;
            }
        }
    }

    ~DecimalCommaLocale()
    {
        std::setlocale (LC_ALL, previousC.c_str());
        std::locale::global (previousCpp);
    }

    /** True when the locale is installed and really formats with a comma. */
    bool isActive() const
    {
        if (! active)
            return false;

        char buffer[16] {};
        std::snprintf (buffer, sizeof (buffer), "%.1f", 1.5);
        return std::string (buffer) == "1,5";
    }

private:
    std::string previousC;
    std::locale previousCpp;
    bool active = false;
};
