# The table of run-startup-wayland: reads its lines ("round=R label=NAME
# role_ms=F painted_ms=F settled_ms=F size=WxH maxrss_kib=N ..."), prints per
# command the median and range of each figure and its paired ratios to the
# floor (wlref), then the goals and the variants' ratios to the program.
# -v order="NAME..." (the rows), -v variants="LABEL..." (may be empty).

function sorted_median(a, n,    i, j, t) {
  for (i = 2; i <= n; i++) { t = a[i]; for (j = i - 1; j >= 1 && a[j] > t; j--) a[j + 1] = a[j]; a[j + 1] = t }
  return n % 2 ? a[(n + 1) / 2] : (a[n / 2] + a[n / 2 + 1]) / 2
}
# median (min-max) of NAME's KEY over the rounds where it was measured.
function spread(name, key, fmt,    r, n, a, lo, hi, v) {
  n = 0
  for (r = 0; r <= last; r++) {
    if (!((name, r) in seen) || (v = fig[name, r, key]) < 0) continue
    a[++n] = v
    if (n == 1 || v < lo) lo = v
    if (n == 1 || v > hi) hi = v
  }
  return n ? sprintf(fmt " (" fmt "-" fmt ")", sorted_median(a, n), lo, hi) : "-"
}
# The median over the rounds of NAME's KEY divided by BASE's, or -1.
function paired(name, base, key,    r, n, a) {
  n = 0
  for (r = 0; r <= last; r++)
    if ((name, r) in seen && (base, r) in seen && fig[name, r, key] >= 0 && fig[base, r, key] > 0)
      a[++n] = fig[name, r, key] / fig[base, r, key]
  return n ? sorted_median(a, n) : -1
}
function shown(v) { return v < 0 ? "-" : sprintf("%.2f", v) }
function goal(what, v, limit) {
  if (v < 0) printf "  %-44s not measured\n", what
  else printf "  %-44s %5.2f  %s\n", what, v, v <= limit ? "met" : sprintf("missed by %.0f %%", (v / limit - 1) * 100)
}
{
  delete kv
  for (i = 1; i <= NF; i++) { eq = index($i, "="); kv[substr($i, 1, eq - 1)] = substr($i, eq + 1) }
  name = kv["label"]; r = kv["round"] + 0
  seen[name, r] = 1
  split("role_ms painted_ms settled_ms maxrss_kib", keys, " ")
  for (k in keys) fig[name, r, keys[k]] = kv[keys[k]] == "NA" || kv[keys[k]] == "" ? -1 : kv[keys[k]] + 0
  if (kv["painted_ms"] == "NA" || kv["status"] != "exit:0") fails[name]++
  if (!((name, kv["size"]) in sizes)) { sizes[name, kv["size"]] = 1; size[name] = size[name] (size[name] == "" ? "" : ",") kv["size"] }
  if (r > last) last = r
}
END {
  fmt = "%-15s %-20s %-20s %-20s %-21s %-9s %6s %6s %5s\n"
  printf fmt, "command", "role ms", "painted ms", "settled ms", "peak RSS KiB", "buffer", "paint", "RSS", "fails"
  printf fmt, "", "", "", "", "", "", "/wlref", "/wlref", ""
  n = split(order, rows, " ")
  for (i = 1; i <= n; i++) {
    c = rows[i]
    printf fmt, c, spread(c, "role_ms", "%.1f"), spread(c, "painted_ms", "%.1f"), spread(c, "settled_ms", "%.1f"),
      spread(c, "maxrss_kib", "%d"), size[c], shown(paired(c, "wlref", "painted_ms")),
      shown(paired(c, "wlref", "maxrss_kib")), fails[c] + 0
  }
  if (index(" " order " ", " yeartally ")) {
    print "goals for yeartally (paired medians, against wlref):"
    goal("exec -> first buffer <= 1.30 x wlref's", paired("yeartally", "wlref", "painted_ms"), 1.30)
    goal("peak RSS <= 1.50 x wlref's", paired("yeartally", "wlref", "maxrss_kib"), 1.50)
    nv = split(variants, vs, " ")
    if (nv) print "variants against yeartally (paired medians of first buffer, peak RSS):"
    for (i = 1; i <= nv; i++)
      printf "  %-14s %5s %5s\n", vs[i], shown(paired(vs[i], "yeartally", "painted_ms")), shown(paired(vs[i], "yeartally", "maxrss_kib"))
  }
}
