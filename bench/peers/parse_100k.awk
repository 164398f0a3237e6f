# Writes the generated 100,000-line table file that the reading benchmarks read:
# 1000 tables of a header, a roll and 98 entries, each entry a typical line with
# a call, an article, a die and a plural. Usage: awk -f parse_100k.awk > FILE
BEGIN {
  for (t = 1; t <= 1000; t++) {
    printf ".table T%d\n.roll <1d98>\n", t
    for (e = 1; e <= 98; e++)
      printf "%d Entry %d of table %d: a\\n [T%d] with <1d6> coin\\s and {gold} more.\n", e, e, t, (t % 1000) + 1
  }
}
