/*
 * Assembles the About box licence text as one plain string: a fixed heading, the Ogg Vorbis and
 * Zstandard BSD licence texts held as constants, then one block per caller-supplied section. Each
 * section is headed by its library name with its source in parentheses and is separated from the
 * text before it by a blank line. The result is only text; the caller decides how to show it.
 */
#include "tools/settings/about_text.h"

namespace {
// Copied verbatim into the output; every line already ends in a newline, so nothing needs
// appending after it.
const char* const kVorbisLicence =
    "Copyright (c) 2002-2020 Xiph.org Foundation\n"
    "\n"
    "Redistribution and use in source and binary forms, with or without\n"
    "modification, are permitted provided that the following conditions\n"
    "are met:\n"
    "\n"
    "- Redistributions of source code must retain the above copyright\n"
    "notice, this list of conditions and the following disclaimer.\n"
    "\n"
    "- Redistributions in binary form must reproduce the above copyright\n"
    "notice, this list of conditions and the following disclaimer in the\n"
    "documentation and/or other materials provided with the distribution.\n"
    "\n"
    "- Neither the name of the Xiph.org Foundation nor the names of its\n"
    "contributors may be used to endorse or promote products derived from\n"
    "this software without specific prior written permission.\n"
    "\n"
    "THIS SOFTWARE IS PROVIDED BY THE COPYRIGHT HOLDERS AND CONTRIBUTORS\n"
    "``AS IS'' AND ANY EXPRESS OR IMPLIED WARRANTIES, INCLUDING, BUT NOT\n"
    "LIMITED TO, THE IMPLIED WARRANTIES OF MERCHANTABILITY AND FITNESS FOR\n"
    "A PARTICULAR PURPOSE ARE DISCLAIMED.  IN NO EVENT SHALL THE FOUNDATION\n"
    "OR CONTRIBUTORS BE LIABLE FOR ANY DIRECT, INDIRECT, INCIDENTAL,\n"
    "SPECIAL, EXEMPLARY, OR CONSEQUENTIAL DAMAGES (INCLUDING, BUT NOT\n"
    "LIMITED TO, PROCUREMENT OF SUBSTITUTE GOODS OR SERVICES; LOSS OF USE,\n"
    "DATA, OR PROFITS; OR BUSINESS INTERRUPTION) HOWEVER CAUSED AND ON ANY\n"
    "THEORY OF LIABILITY, WHETHER IN CONTRACT, STRICT LIABILITY, OR TORT\n"
    "(INCLUDING NEGLIGENCE OR OTHERWISE) ARISING IN ANY WAY OUT OF THE USE\n"
    "OF THIS SOFTWARE, EVEN IF ADVISED OF THE POSSIBILITY OF SUCH DAMAGE.\n";

const char* const kZstdLicence =
    "Copyright (c) Meta Platforms, Inc. and affiliates. All rights reserved.\n"
    "\n"
    "Redistribution and use in source and binary forms, with or without modification,\n"
    "are permitted provided that the following conditions are met:\n"
    "\n"
    " * Redistributions of source code must retain the above copyright notice, this\n"
    "   list of conditions and the following disclaimer.\n"
    "\n"
    " * Redistributions in binary form must reproduce the above copyright notice,\n"
    "   this list of conditions and the following disclaimer in the documentation\n"
    "   and/or other materials provided with the distribution.\n"
    "\n"
    " * Neither the name Facebook, nor Meta, nor the names of its contributors may\n"
    "   be used to endorse or promote products derived from this software without\n"
    "   specific prior written permission.\n"
    "\n"
    "THIS SOFTWARE IS PROVIDED BY THE COPYRIGHT HOLDERS AND CONTRIBUTORS \"AS IS\" AND\n"
    "ANY EXPRESS OR IMPLIED WARRANTIES, INCLUDING, BUT NOT LIMITED TO, THE IMPLIED\n"
    "WARRANTIES OF MERCHANTABILITY AND FITNESS FOR A PARTICULAR PURPOSE ARE\n"
    "DISCLAIMED. IN NO EVENT SHALL THE COPYRIGHT HOLDER OR CONTRIBUTORS BE LIABLE FOR\n"
    "ANY DIRECT, INDIRECT, INCIDENTAL, SPECIAL, EXEMPLARY, OR CONSEQUENTIAL DAMAGES\n"
    "(INCLUDING, BUT NOT LIMITED TO, PROCUREMENT OF SUBSTITUTE GOODS OR SERVICES;\n"
    "LOSS OF USE, DATA, OR PROFITS; OR BUSINESS INTERRUPTION) HOWEVER CAUSED AND ON\n"
    "ANY THEORY OF LIABILITY, WHETHER IN CONTRACT, STRICT LIABILITY, OR TORT\n"
    "(INCLUDING NEGLIGENCE OR OTHERWISE) ARISING IN ANY WAY OUT OF THE USE OF THIS\n"
    "SOFTWARE, EVEN IF ADVISED OF THE POSSIBILITY OF SUCH DAMAGE.\n";
}  // namespace

// Sections appear in the order given; an empty vector yields only the heading and the two fixed
// licences.
std::string AboutText(const std::vector<LicenceSection>& others) {
  std::string s = "License\n\nOgg Vorbis BSD Licence\n\n";
  s += kVorbisLicence;
  // Starts with a newline because kVorbisLicence already ends with one, which leaves a single
  // blank line before the Zstandard heading.
  s += "\nzstandard BSD Licence\n\nBSD Licensen\n\nFor Zstandard software\n\n";
  s += kZstdLicence;
  for (const LicenceSection& l : others) {
    // Two newlines after the previous text leave one blank line; for example library "SDL2" with
    // source "x" gives a heading line "SDL2 (x)", then a blank line, then the text.
    s += "\n\n" + l.library + " (" + l.source + ")\n\n" + l.text;
    // A text not ending in a newline gets one so the next section's blank-line separator comes out
    // right; an empty text gets nothing, leaving only its heading.
    if (!l.text.empty() && l.text.back() != '\n') s += '\n';
  }
  return s;
}
