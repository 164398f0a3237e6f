#!/usr/bin/env python3
"""Writes random table files that use the whole table language, for the output corpus.

Usage: generate_tables.py FOLDER COUNT [SEED]

Each file is generated from its own seed (SEED + its number), so the same
arguments always write the same files. Most files are valid; some carry one
deliberate mistake (an unknown keyword, a bad range, a missing table), so that
error lines are part of the corpus too. Include files go into FOLDER/inc.
"""
import os
import random
import sys

WORDS = ("orc goblin sword shield ruby gem coin box witch quiz fox bus day pony wolf knife "
         "fungus man child datum foot tooth elf apple egg owl X-ray hour ice ogre urn "
         "dragon lantern goose anchor boar kettle rat wyvern lamp rope cloak").split()
NULL_WORDS = ["to", "by", "with", "from", "is", "on", "and", "times"]
ESCAPES = ["\\s", "\\S", "\\z", "\\e", "\\y", "\\f", "\\w", "\\i", "\\a", "\\d", "\\m", "\\o",
           "\\v", "\\r", "\\t", "\\T", "\\C", "\\c", "\\n", "\\N", "\\3", "\\2", "\\,", "\\_",
           "\\\\", "\\{", "\\(", "\\<", "\\+", "\\~", "\\q"]


class Gen:
    def __init__(self, seed):
        self.r = random.Random(seed)
        self.ints = []
        self.decs = []
        self.texts = []
        self.tables = []
        self.callable = []  # tables after the one being written: calls end
        self.lists = []

    def pick(self, seq):
        return self.r.choice(seq)

    def chance(self, p):
        return self.r.random() < p

    def dice(self):
        r = self.r
        n = r.choice([1, 1, 2, 3, 4, 0, 10])
        sides = r.choice([2, 4, 6, 6, 8, 10, 12, 20, 100, 1, 3])
        kind = r.choice(["d", "d", "d", "D", "o", "o+", "o-"])
        term = f"{n if n else ''}{kind}{sides}"
        if r.random() < 0.15:
            term = f"{r.choice('hlHL')}{r.randint(0, 4)}|{term}"
        if r.random() < 0.3:
            op = r.choice("+-*/")
            term += op + str(r.randint(1 if op == "/" else 0, 5))
        if r.random() < 0.05 and self.ints:
            term = "{" + self.pick(self.ints) + "}d6"
        if r.random() < 0.03:
            term = "<1d3>d6"
        return "<" + term + ">"

    def expr(self, depth=0):
        r = self.r
        choices = ["num", "num", "dice", "var", "paren", "op"]
        kind = r.choice(choices if depth < 2 else ["num", "dice"])
        if kind == "num":
            return str(r.randint(-3, 40))
        if kind == "dice":
            return self.dice()
        if kind == "var" and (self.ints or self.decs):
            return "{" + self.pick(self.ints + self.decs) + "}"
        if kind == "paren":
            return "(" + self.expr(depth + 1) + ")"
        op = r.choice("+-*/")
        if op == "/":  # a divisor that cannot be 0: errors come from the deliberate mistakes
            return self.expr(depth + 1) + "/" + str(r.randint(1, 9))
        return self.expr(depth + 1) + op + self.expr(depth + 1)

    def text_piece(self):
        r = self.r
        k = r.randint(0, 13)
        if k == 0 and self.callable:
            return "[" + self.pick(self.callable) + "]"
        if k == 1 and (self.ints or self.decs or self.texts):
            return "{" + self.pick(self.ints + self.decs + self.texts) + "}"
        if k == 2:
            return self.dice()
        if k == 3:
            return "(" + self.expr() + ")"
        if k == 4:
            return self.pick(ESCAPES)
        if k == 5:
            return "a\\n " + self.pick(WORDS)
        if k == 6:
            return self.pick(WORDS) + self.pick(["\\s", "\\z", "\\e", "\\y"])
        if k == 7:
            return "{$roll}" if r.random() < 0.5 else "{$more_rolls}"
        if k == 8:
            return "(3 apples)" if r.random() < 0.3 else "(prose)"
        if k == 9:
            return "{$table_name}" if r.random() < 0.5 else "{$last_number}"
        return " ".join(r.choice(WORDS) for _ in range(r.randint(1, 6)))

    def text(self):
        r = self.r
        pieces = [self.text_piece() for _ in range(r.randint(1, 5))]
        t = " ".join(pieces)
        if r.random() < 0.15:
            t = "+" + t
        if r.random() < 0.2:
            t += "+"
        if r.random() < 0.05:
            t = "~  " + t + "  ~"
        if t[0] in "-0123456789 :.":
            t = "The " + t
        return t

    def var_name(self, pool):
        name = self.pick(pool)
        return self.r.choice([name, name.upper(), "{" + name + "}"])

    def statement(self, in_table):
        r = self.r
        k = r.randint(0, 40)
        ints, decs, texts = self.ints, self.decs, self.texts
        nums = ints + decs
        if k < 10:
            return self.text() if r.random() < 0.7 else ".print " + self.text()
        if k == 10 and nums:
            return f".set {self.var_name(nums)} {self.expr()}"
        if k == 11 and nums:
            return f".add {self.expr()} {self.pick(['to ', ''])}{self.var_name(nums)}"
        if k == 12 and nums:
            return f".subtract {self.expr()} from {self.var_name(nums)}"
        if k == 13 and nums:
            return f".multiply {self.var_name(nums)} by {self.expr()}"
        if k == 14 and nums:
            return f".divide {self.var_name(nums)} by {r.choice(['2', '3', '4', '(1+<1d4>)'])}"
        if k == 15 and nums:
            return "." + r.choice(["square", "squareroot", "forcepos", "forceneg", "truncate",
                                   "round"]) + " " + self.var_name(nums)
        if k == 16 and nums:
            return f".{r.choice(['increase', 'decrease'])} {self.var_name(nums)} by {r.randint(0, 60)}"
        if k == 17 and nums:
            return f".{r.choice(['maximize', 'minimize'])} {self.var_name(nums)} {self.expr()}"
        if k == 18 and nums:
            lo = r.randint(-5, 10)
            return f".constrain {self.var_name(nums)} {lo} {lo + r.randint(-1, 20)}"
        if k == 19 and texts:
            return f".text {self.var_name(texts)} is {self.text()}"
        if k == 20 and texts:
            return f".join {self.var_name(texts)} with {self.text()}"
        if k == 21 and texts:
            return f".erase {self.var_name(texts)}"
        if k == 22 and texts:
            return f".spaces {r.randint(0, 3)} {r.choice(['before', 'after', 'around'])} {self.var_name(texts)}"
        if k == 23 and self.lists and nums:
            return f".lookup {self.pick(nums)} on {self.pick(self.lists)}"
        if k == 24:
            return f".chanceof {r.randint(0, 100)}% {self.statement_behind()}"
        if k == 25:
            sign = r.choice(["", "+", "-"])
            return f".chanceof {r.randint(1, 6)}{sign} {self.dice()} {self.statement_behind()}"
        if k == 26 and nums:
            op = r.choice(["<", "<=", "=", "<>", ">=", ">", "=>", "=="])
            return f".if {self.var_name(nums)} {op} {self.expr()} {self.statement_behind()}"
        if k == 27 and (nums or texts):
            return f".{r.choice(['ifyes', 'ifno'])} {self.var_name(nums + texts)} {self.statement_behind()}"
        if k == 28:
            return f".{r.choice(['otherwise', 'else', 'also'])} {self.statement_behind()}"
        if k == 29 and self.callable:
            # Now and then any table, itself included: recursion ends with an error line.
            name = self.pick(self.tables if r.random() < 0.03 else self.callable)
            form = r.randint(0, 5)
            if form == 0:
                return f".gosub {name}"
            if form == 1:
                return f".gosub {name} {r.randint(0, 3)}"
            if form == 2:
                return f".gosub {name} {r.choice(['once', 'twice', 'thrice'])} times"
            if form == 3:
                return f".gosub {name} with {self.dice()}"
            if form == 4:
                return f".do {name} {r.randint(1, 2)} {self.dice()}"
            return ".do nothing"
        if k == 30:
            return r.choice([".indent 4", ".indent -2", ".hang 3", ".outdent", ".blankline",
                             ".formfeed", ".linewidth 30", ".linewidth 60", ".linewidth 0",
                             ".linenumber", ".linenumber 5", ".linenumber format # .~",
                             ".linenumber format ~>"])
        if k == 31:
            return r.choice([".morethan 1 reroll", ".morethan 2 next", ".morethan 1 ignore",
                             ".morethan twice", ".lockout", ".lockout 2 4", ".lockout 3",
                             ".clear", ".clear all", ".clear 2-3", ".clear 4"])
        if k == 32 and self.tables:
            return ".reset " + self.pick(self.tables) if r.random() < 0.8 else ".reset"
        if k == 33:
            return r.choice([".over 3 reroll", ".under 9 ignore", ".over 1 next", ".noop",
                             ".return", ".pause 2", ".ask what", ".endfile"])
        if k == 34:
            return f".seed {r.randint(0, 99999)}"
        if k == 35 and r.random() < 0.3:
            return ".set $more_rolls " + str(r.randint(0, 2))
        if k == 36 and r.random() < 0.5:
            return ".set $roll " + str(r.randint(1, 6))
        if k == 37 and r.random() < 0.2:
            return ".test to the " + self.pick(WORDS) + " " + self.pick(WORDS)
        return self.text()

    def statement_behind(self):
        s = self.statement(True)
        # Another test, a seed or an end mark may not stand there (but now and then does).
        while s.startswith((".chanceof", ".if", ".otherwise", ".else", ".also")) or (
                s.startswith((".seed", ".endfile")) and self.r.random() < 0.97):
            s = self.text()
        return s

    def ranges(self, count, style):
        r = self.r
        out = []
        low = r.randint(-2, 2)
        for _ in range(count):
            if style == "dense":
                width = r.choice([1, 1, 1, 2, 3])
                out.append((low, low + width - 1))
                low += width
            elif style == "sparse":
                width = r.randint(1, 30)
                out.append((low, low + width - 1))
                low += width + r.randint(0, 50)
            else:  # overlapping and unordered
                a = r.randint(-2, 12)
                out.append((a, a + r.randint(0, 4)))
        return out

    def range_text(self, lo, hi):
        if lo == hi:
            return str(lo)
        return self.r.choice([f"{lo}-{hi}", f"{lo} - {hi}"])

    def table(self, name):
        r = self.r
        lines = [r.choice([".table", ".Table", ".TABLE"]) + " " + name]
        if r.random() < 0.3:
            lines += [".init"] + [self.statement(True) for _ in range(r.randint(1, 3))] + [".endinit"]
        style = r.choice(["dense", "dense", "sparse", "mixed", "even"])
        count = r.randint(1, 12)
        if style == "even":
            lines.append(".roll even")
            for _ in range(count):
                lines.append(r.choice([".e", ".entry", ".2", ".3"]) + " " + self.statement(True))
                for _ in range(r.randint(0, 2)):
                    lines.append(self.statement(True))
            return lines
        rs = self.ranges(count, style)
        top = max(hi for _, hi in rs)
        bottom = min(lo for lo, _ in rs)
        roll = r.choice([f"<1d{max(1, top)}>", f"<1d{max(1, top)}+{max(0, bottom - 1)}>",
                         self.dice(), "(<1d6>+<1d6>)", str(r.randint(bottom, top)),
                         "{$roll}+1"])
        if r.random() < 0.9:
            lines.append(".roll " + roll)
        for _ in range(r.randint(0, 2)):
            lines.append(self.statement(True))
        for lo, hi in rs:
            lines.append(self.range_text(lo, hi) + " " + self.statement(True))
            for _ in range(r.randint(0, 2)):
                lines.append(self.statement(True))
        return lines

    def list_lines(self, name):
        r = self.r
        lines = [".list " + name]
        low = r.randint(-3, 3)
        for _ in range(r.randint(1, 6)):
            hi = low + r.randint(0, 5)
            lines.append(f"{self.range_text(low, hi)} {self.expr()}")
            low = hi + 1
        if r.random() < 0.5:
            lines.append(".endlist")
        return lines

    def file(self, folder, index):
        r = self.r
        out = []
        if r.random() < 0.3:
            out.append(": args: generated")
        out.append(": generated table file " + str(index))
        for i in range(r.randint(0, 4)):
            self.ints.append(f"count{i}")
            out.append(r.choice([".var", ".variable"]) + f" count{i}" + r.choice(["", " int"]))
        for i in range(r.randint(0, 2)):
            self.decs.append(f"weight{i}")
            out.append(f".var weight{i} decimal")
        for i in range(r.randint(0, 2)):
            self.texts.append(f"label{i}")
            out.append(f".var label{i} text")
        names = [f"T{index}x{i}" for i in range(r.randint(1, 6))]
        self.tables = list(names)
        self.lists = [f"L{i}" for i in range(r.randint(0, 2))]
        include = None
        if r.random() < 0.2:
            include = f"inc{index}"
            inc_lines = [f".table {include}x", self.text(), ".var incvar", self.text()]
            if r.random() < 0.3:
                inc_lines += [".exclude", ".table Hidden", "hidden", ".endexclude"]
            with open(os.path.join(folder, "inc", include + ".tbl"), "w", encoding="utf-8") as f:
                f.write("\n".join(inc_lines) + "\n")
            self.tables.append(include + "x")
            if r.random() < 0.5:
                out.append(".exclude")
                out.append(".endexclude")
        for n, name in enumerate(names):
            self.callable = names[n + 1:] + ([include + "x"] if include else [])
            out += self.table(name)
            if n == 0 and include is not None:
                out.append(f".include inc/{include}")
                self.ints.append("incvar")  # declared by the include
            if self.lists and r.random() < 0.5:
                out += self.list_lines(self.lists.pop())
        for name in self.lists:
            out += self.list_lines(name)
        if r.random() < 0.08:  # one deliberate mistake
            at = r.randint(1, len(out))
            out.insert(at, r.choice([".bogus word", "1x-3 broken range", ".gosub Missing",
                                     "[Nowhere]", ".lookup count0 on NoList", ".stop",
                                     ".set count0 1/0", ".if", "2147483648 too big",
                                     "\u00c9cole starts badly", ".table " + names[0]]))
        if r.random() < 0.1:  # tabs count as spaces
            out = [("\t" if r.random() < 0.2 else "") + line for line in out]
        text = "\n".join(out) + ("\n" if r.random() < 0.9 else "")
        if r.random() < 0.1:
            text = text.replace("\n", "\r\n")
        if r.random() < 0.05:
            text = "\ufeff" + text
        data = text.encode("utf-8")
        if r.random() < 0.05:
            data = text.encode("cp1252", errors="replace")
        return data


def main():
    folder, count = sys.argv[1], int(sys.argv[2])
    seed = int(sys.argv[3]) if len(sys.argv) > 3 else 1
    os.makedirs(os.path.join(folder, "inc"), exist_ok=True)
    for i in range(count):
        gen = Gen(seed * 100003 + i)
        with open(os.path.join(folder, f"gen{i:04d}.tbl"), "wb") as f:
            f.write(gen.file(folder, i))


if __name__ == "__main__":
    main()
