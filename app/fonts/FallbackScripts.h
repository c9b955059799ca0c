#pragma once

#include <QChar>
#include <QList>

namespace covenly {

// One script a customer may write that Public Sans does not cover, and the families made for it, best
// first. A family is found by name; when none of them is installed, any font that has `sample` stands in.
struct FallbackScript {
    const char* name;            // as a warning names it: "Tamil"
    QChar::Script script;        // the characters it stands for
    char32_t sample;             // a letter every font of the script has
    QList<const char*> families; // scripts that share a family (Greek and Cyrillic, CJK) name it each
    bool interface = false;      // one of the interface languages' scripts, or Hebrew, Greek, Thai,
                                 // Armenian, Georgian: the interface registers its files too
};

// Every script in modern use that Debian's Noto fonts cover (the recommended and limited-use scripts
// of Unicode's identifier guidelines; scripts of the past are left out), in the order their families
// are tried: Greek and Cyrillic, the further scripts of the interface languages, Hebrew, Thai, Armenian
// and Georgian, CJK, then the other scripts of Asia, Africa and the Americas.
const QList<FallbackScript>& fallbackScripts();

// The families for emoji and symbols in outline form, tried after every script's family. Their
// characters belong to no script, so a missing one is not reported.
const QList<const char*>& symbolFamilies();

} // namespace covenly
