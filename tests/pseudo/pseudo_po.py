#!/usr/bin/env python3
"""Writes the test-only pseudo-language's catalog from the English one.

Every text of en.po comes out marked and accented: each line's words stand
between the marks ⟦ and ⟧ with their vowels accented ("⟦Pródúct: {1}⟧"),
so that a run in this language (--lang=pseudo) shows at once any English
word outside the marks: a text that does not come from a catalog. What a
line must keep for the program and its readers stays outside the marks: its
leading blanks, the "# " of an explanation line, the "dftmul: " of a
message, the line end. Placeholders ({1}, ...) and C escapes stay as they
are. A text without a letter is left alone.

Usage: pseudo_po.py en.po pseudo.po
"""
import os
import re
import sys

ACCENTS = str.maketrans("aeiouAEIOUyY", "áéíóúÁÉÍÓÚýÝ")
KEPT_PREFIX = re.compile(r"^( *(?:# |dftmul: )?)")


def unescape(literal):
    return re.sub(r'\\(.)', lambda m: {"n": "\n", "t": "\t"}.get(m.group(1), m.group(1)), literal)


def escape(text):
    return text.replace("\\", "\\\\").replace('"', '\\"').replace("\n", "\\n").replace("\t", "\\t")


def accented(text):
    # Placeholders and the program's name keep their letters.
    parts = re.split(r"(\{[0-9]\}|dftmul)", text)
    return "".join(part if i % 2 else part.translate(ACCENTS) for i, part in enumerate(parts))


def marked(text):
    if not re.search(r"[A-Za-z]", re.sub(r"\{[0-9]\}", "", text)):
        return text
    lines = text.split("\n")
    out = []
    for line in lines:
        prefix = KEPT_PREFIX.match(line).group(1)
        rest = line[len(prefix):]
        out.append(prefix + ("⟦" + accented(rest) + "⟧" if rest.strip() else rest))
    return "\n".join(out)


def po_string(text):
    pieces = re.findall(r"[^\n]*\n|[^\n]+$", text)
    if len(pieces) <= 1:
        return f'"{escape(text)}"'
    return '""\n' + "\n".join(f'"{escape(piece)}"' for piece in pieces)


def main(source, target):
    os.makedirs(os.path.dirname(os.path.abspath(target)), exist_ok=True)
    entries = []
    context = field = None
    strings = {}
    for line in open(source, encoding="utf-8").read().split("\n") + [""]:
        if line.startswith("#"):
            continue
        if not line.strip():
            if context:
                entries.append((context, strings["msgid"], strings["msgstr"]))
            context = field = None
            strings = {}
            continue
        match = re.match(r'^(msgctxt|msgid|msgstr) "(.*)"$', line)
        if match:
            field = match.group(1)
            if field == "msgctxt":
                context = match.group(2)
            else:
                strings[field] = unescape(match.group(2))
        elif field in ("msgid", "msgstr"):
            strings[field] += unescape(line[1:-1])
    with open(target, "w", encoding="utf-8") as out:
        out.write("# Generated from en.po by tests/pseudo/pseudo_po.py: do not edit.\n"
                  'msgid ""\nmsgstr ""\n"Language: pseudo\\n"\n'
                  '"Content-Type: text/plain; charset=UTF-8\\n"\n\n')
        for context, msgid, msgstr in entries:
            out.write(f'msgctxt "{context}"\nmsgid {po_string(msgid)}\n'
                      f"msgstr {po_string(marked(msgstr))}\n\n")


if __name__ == "__main__":
    main(sys.argv[1], sys.argv[2])
