// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Where passwords come from: never the command line. Either the lines of
// standard input (--password-stdin), or the terminal with echo turned off.
#include <string>

#include "cli/CliError.h"
#include "store/SecretText.h"

namespace kestrelle::cli {

class SecretInput {
public:
    explicit SecretInput(bool fromStdin) : m_fromStdin(fromStdin) {}

    bool FromStdin() const { return m_fromStdin; }

    // A usage error unless passwords can be had: --password-stdin was given,
    // or standard input is a terminal. Called before anything is asked so a
    // script without a terminal fails at once instead of waiting.
    void RequireSource() const;

    // An existing password: the next line of standard input, or asked once at
    // the terminal. what names it in the prompt and in errors.
    void ReadExisting(const std::string& what, SecretText& out);

    // A new password: the next line of standard input, or asked twice at the
    // terminal; the two entries must match. At most maxLength bytes.
    void ReadNew(const std::string& what, std::size_t maxLength, SecretText& out);

    // The next line of standard input (without its line end), for
    // --secret-stdin. An empty line is an empty text.
    void ReadStdinLine(const std::string& what, SecretText& out);

private:
    void AskAtTerminal(const std::string& prompt, SecretText& out);

    bool m_fromStdin;
};

}  // namespace kestrelle::cli
