"""The single-line mutants of a C++ source line.

Each mutant changes one thing on one line, as a careless edit would:
  relational   a comparison turned to its boundary or its negation (< to <= and >=)
  logical      && and || swapped
  negation     the condition of an if or a while negated
  constant     an integer literal made one more, one less, or 0
  deletion     a statement of one line (a call, an assignment) left out
  boolean      true and false swapped
  return       a return of a value made a return of the type's default ({})
What a string or character literal holds, and comments, are never mutated;
preprocessor lines and static_asserts are left alone.
"""

import re
from dataclasses import dataclass


@dataclass(frozen=True)
class Mutant:
    path: str
    line: int  # from 1
    kind: str
    original: str  # the whole line, as it stands
    mutated: str

    def key(self):
        """What names a mutant apart from where it stands: the file, the line's
        text and its mutated text (a line moved by an edit is still the same
        mutant)."""
        return (self.path, self.original.strip(), self.mutated.strip())

    def describe(self):
        return f"{self.path}:{self.line}: {self.original.strip()} \u2192 {self.mutated.strip()}"


RELATIONAL = {
    "<": ["<=", ">="],
    "<=": ["<", ">"],
    ">": [">=", "<="],
    ">=": [">", "<"],
    "==": ["!="],
    "!=": ["=="],
}
# A comparison as the house format writes it: blanks on both sides, which
# no template bracket, shift or arrow has.
RELATIONAL_RE = re.compile(r"(?<=\s)(<=|>=|==|!=|<|>)(?=\s)")
LOGICAL_RE = re.compile(r"(?<=\s)(&&|\|\|)(?=\s)")
INTEGER_RE = re.compile(r"(?<![\w.'])(\d+)(?![\w.'])")
BOOLEAN_RE = re.compile(r"\b(true|false)\b")
CONDITION_RE = re.compile(r"\b(if|while)\s*\(")
RETURN_RE = re.compile(r"^(\s*)return\s+(.+);\s*$")
SKIPPED_LINE_RE = re.compile(r"^\s*(#|static_assert\b|namespace\b|using\b|template\b|case\b|default:)")
NOT_DELETED_RE = re.compile(r"^\s*(return\b|break;|continue;|throw\b|case\b|default:|\}|\{|public:|private:|protected:|if\b|else\b|for\b|while\b|do\b|switch\b|[\w:]+:$)")
# A declaration, whose deletion only stops the build.
DECLARATION_RE = re.compile(r"^\s*(?:(?:const|constexpr|static|inline|auto|unsigned|signed|long|short|struct|class|enum|typename|using|friend|virtual|explicit)\b|[\w:]+(?:<[^;]*>)?[\s*&]+\w+\s*(?:=|\{|\(|;|\[))")


def masks(lines):
    """For each line, the same line with every character of a literal or a
    comment replaced by a blank: positions found in it are code."""
    masked = []
    in_block = False
    for text in lines:
        out = []
        i = 0
        quote = None
        while i < len(text):
            c = text[i]
            if in_block:
                if text.startswith("*/", i):
                    in_block = False
                    out.append("  ")
                    i += 2
                else:
                    out.append(" ")
                    i += 1
                continue
            if quote:
                if c == "\\":
                    out.append("  "[: len(text[i:i + 2])])
                    i += 2
                    continue
                out.append(c if c == quote else " ")
                if c == quote:
                    quote = None
                i += 1
                continue
            if text.startswith("//", i):
                out.append(" " * (len(text) - i))
                break
            if text.startswith("/*", i):
                in_block = True
                out.append("  ")
                i += 2
                continue
            if c in "\"'":
                # A digit separator (1'000) is no character literal.
                if c == "'" and i > 0 and text[i - 1].isalnum() and i + 1 < len(text) and text[i + 1].isalnum():
                    out.append(c)
                    i += 1
                    continue
                quote = c
            out.append(c)
            i += 1
        masked.append("".join(out))
    return masked


def matching_paren(code, opening):
    depth = 0
    for i in range(opening, len(code)):
        if code[i] == "(":
            depth += 1
        elif code[i] == ")":
            depth -= 1
            if depth == 0:
                return i
    return None


def statement_starts(masked):
    """Whether each line starts a statement: the code line before it ended
    one (with ; { } or a label's colon)."""
    starts = []
    previous_end = ";"
    for code in masked:
        stripped = code.strip()
        starts.append(previous_end in ";{}:" if previous_end else True)
        if stripped:
            previous_end = stripped[-1]
    return starts


def line_mutants(path, number, text, code, starts_statement):
    def at(start, end, replacement):
        return text[:start] + replacement + text[end:]

    found = []
    if SKIPPED_LINE_RE.match(code) or not code.strip():
        return found
    for m in RELATIONAL_RE.finditer(code):
        for other in RELATIONAL[m.group(1)]:
            found.append(("relational", at(m.start(), m.end(), other)))
    for m in LOGICAL_RE.finditer(code):
        found.append(("logical", at(m.start(), m.end(), "||" if m.group(1) == "&&" else "&&")))
    for m in CONDITION_RE.finditer(code):
        opening = m.end() - 1
        closing = matching_paren(code, opening)
        if closing is not None and closing > opening + 1:
            inner = text[opening + 1:closing]
            found.append(("negation", text[:opening + 1] + "!(" + inner + ")" + text[closing:]))
    for m in INTEGER_RE.finditer(code):
        value = int(m.group(1))
        choices = [value + 1]
        if value > 1:
            choices.append(value - 1)
        if value != 0:
            choices.append(0)
        for choice in choices:
            found.append(("constant", at(m.start(), m.end(), str(choice))))
    for m in BOOLEAN_RE.finditer(code):
        found.append(("boolean", at(m.start(), m.end(), "false" if m.group(1) == "true" else "true")))
    returned = RETURN_RE.match(code)
    # What already is the default value of every type it can be returned as.
    defaults = ("{}", "", "nullptr", "std::nullopt", "false", "0", "std::string()", "std::string{}")
    if returned and returned.group(2).strip() not in defaults:
        found.append(("return", returned.group(1) + "return {};"))
    stripped = code.strip()
    if (starts_statement and stripped.endswith(";") and not NOT_DELETED_RE.match(code)
            and not DECLARATION_RE.match(code)):
        is_call = "(" in stripped
        is_assignment = re.search(r"(?<![=!<>])=(?!=)|\+\+|--", stripped) is not None
        if is_call or is_assignment:
            indent = text[: len(text) - len(text.lstrip())]
            found.append(("deletion", indent + ";"))
    return [Mutant(path, number, kind, text, mutated) for kind, mutated in found if mutated != text]


def mutants_of(path, lines, wanted=None):
    """Every mutant of the file's `lines` (without their line ends), of the
    lines numbered in `wanted` (all when None)."""
    masked = masks(lines)
    starts = statement_starts(masked)
    result = []
    for index, (text, code) in enumerate(zip(lines, masked)):
        number = index + 1
        if wanted is not None and number not in wanted:
            continue
        result.extend(line_mutants(path, number, text, code, starts[index]))
    return result
