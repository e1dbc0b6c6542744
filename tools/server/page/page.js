// Draws the server's summary (/api/summary) as charts and tables. Every text from the data goes
// in through textContent or setAttribute, never as markup.
"use strict";

const SVG = "http://www.w3.org/2000/svg";
const AD_EVENT_ORDER = ["REQUEST", "LOADED", "FAILED", "SHOW", "IMPRESSION", "CLICKED",
  "COMPLETED", "CLOSED", "FAILEDONWATCH", "DISABLE", "DISPOSED"];

function el(name, attrs, text) {
  const node = document.createElementNS(SVG, name);
  for (const [k, v] of Object.entries(attrs || {})) node.setAttribute(k, String(v));
  if (text !== undefined) node.textContent = String(text);
  return node;
}

function html(name, cls, text) {
  const node = document.createElement(name);
  if (cls) node.className = cls;
  if (text !== undefined) node.textContent = String(text);
  return node;
}

function clip(text, n) {
  text = String(text);
  return text.length > n ? text.slice(0, n - 1) + "\u2026" : text;
}

function percent(share) {
  return typeof share === "number" ? (100 * share).toFixed(1) + "%" : "\u2013";
}

function empty(box, what) {
  box.appendChild(html("p", "empty", what || "Nothing reported yet"));
}

// Horizontal bars: one row per item {key, label, value}, longest bar for the largest value.
function bars(box, chart, series, items) {
  if (!items.length) { empty(box); return; }
  // Narrow enough that a phone shows the labels at a readable size.
  const width = 420, labelW = 170, valueW = 50, row = 22;
  const max = Math.max(1, ...items.map(i => i.value));
  const svg = el("svg", { viewBox: `0 0 ${width} ${items.length * row + 4}`, role: "img",
    class: "bars", "data-chart": chart });
  items.forEach((item, k) => {
    const y = k * row + 2;
    const g = el("g", { class: "bar", "data-chart": chart, "data-key": item.key,
      "data-value": item.value });
    const label = el("text", { class: "label", x: 0, y: y + 15 }, clip(item.label, 26));
    label.appendChild(el("title", {}, item.label));
    g.appendChild(label);
    const w = Math.max(1, Math.round((width - labelW - valueW) * item.value / max));
    g.appendChild(el("rect", { class: "s-" + series, x: labelW, y: y + 3, width: w,
      height: row - 6, rx: 2 }));
    g.appendChild(el("text", { class: "value", x: labelW + w + 6, y: y + 15 }, item.value));
    svg.appendChild(g);
  });
  box.appendChild(svg);
}

// Stacked columns: one per item {label, parts: {series: value}}, the series stacked in order.
function columns(box, chart, items, series, legend) {
  if (!items.length) { empty(box); return; }
  const colW = 30, gap = 10, top = 18, plotH = 150, bottom = 40;
  const width = Math.max(360, items.length * (colW + gap) + gap);
  const total = item => series.reduce((n, s) => n + (item.parts[s] || 0), 0);
  const max = Math.max(1, ...items.map(total));
  const svg = el("svg", { viewBox: `0 0 ${width} ${top + plotH + bottom}`, role: "img",
    "data-chart": chart });
  svg.appendChild(el("line", { class: "base", x1: 0, x2: width, y1: top + plotH,
    y2: top + plotH }));
  items.forEach((item, k) => {
    const x = gap + k * (colW + gap);
    let y = top + plotH;
    for (const s of series) {
      const value = item.parts[s] || 0;
      const h = Math.round(plotH * value / max);
      const g = el("g", { class: "bar", "data-chart": chart, "data-key": item.label + "/" + s,
        "data-value": value });
      g.appendChild(el("rect", { class: "s-" + s, x: x, y: y - h, width: colW, height: h,
        rx: 1 }));
      svg.appendChild(g);
      y -= h;
    }
    svg.appendChild(el("text", { class: "value", x: x + colW / 2, y: y - 4,
      "text-anchor": "middle" }, total(item)));
    svg.appendChild(el("text", { class: "axis", x: x + colW / 2, y: top + plotH + 14,
      "text-anchor": "middle" }, item.short));
    if (item.sub) svg.appendChild(el("text", { class: "axis", x: x + colW / 2,
      y: top + plotH + 28, "text-anchor": "middle" }, item.sub));
  });
  box.appendChild(svg);
  const p = html("p", "legend");
  for (const [s, text] of legend) {
    p.appendChild(html("span", "sw s-" + s));
    p.appendChild(document.createTextNode(text));
  }
  box.appendChild(p);
}

function table(box, name, head, rows) {
  if (!rows.length) { empty(box); return; }
  const t = html("table", "data");
  t.setAttribute("data-table", name);
  const tr = html("tr");
  for (const h of head) tr.appendChild(html("th", "", h));
  t.appendChild(html("thead")).appendChild(tr);
  const body = t.appendChild(html("tbody"));
  for (const row of rows) {
    const r = body.appendChild(html("tr"));
    for (const cell of row) {
      const td = r.appendChild(html("td", cell.cls || "", cell.text));
      for (const [k, v] of Object.entries(cell.data || {})) td.setAttribute("data-" + k, v);
      if (cell.title) td.title = cell.title;
    }
  }
  box.appendChild(t);
}

function totals(box, s) {
  const sum = (list, key) => list.reduce((n, i) => n + i[key], 0);
  const cards = [["devices", s.devices, "devices"], ["requests", s.requests, "metric requests"],
    ["sessions", s.sessions, "sessions"],
    ["median", s.session_length.median_s + " s", "median session"],
    ["passes", Object.values(s.levels_passed).reduce((n, v) => n + v, 0), "level passes"],
    ["impressions", sum(s.ads, "impressions"), "ad impressions"],
    ["errors", sum(s.errors, "count"), "error reports"]];
  for (const [key, n, text] of cards) {
    const card = html("div", "total");
    card.setAttribute("data-total", key);
    card.appendChild(html("div", "n", n));
    card.appendChild(html("div", "t", text));
    box.appendChild(card);
  }
}

function days(box, s) {
  columns(box, "days", s.days.map(d => ({ label: d.day, short: d.day.slice(5),
    parts: { returning: d.returning, new: d.new } })), ["returning", "new"],
  [["returning", "returning devices"], ["new", "new devices"]]);
}

function hours(box, s) {
  const items = s.hours.map(h => ({ label: h.hour, short: h.hour.slice(11, 13) + "h",
    sub: h.hour.slice(5, 10), parts: { seen: h.devices - h.new, new: h.new } }));
  columns(box, "hours", items, ["seen", "new"],
    [["seen", "devices heard from"], ["new", "of them heard from for the first time"]]);
  const req = html("h3", "", "Requests per hour");
  box.appendChild(req);
  columns(box, "hour-requests", s.hours.map(h => ({ label: h.hour,
    short: h.hour.slice(11, 13) + "h", sub: h.hour.slice(5, 10),
    parts: { requests: h.requests } })), ["requests"], [["requests", "metric requests"]]);
}

function retention(box, s) {
  const cell = (c, key) => {
    const r = c[key];
    if (!r) return { text: "\u2013", cls: "na", data: { cohort: c.cohort, day: key } };
    return { text: percent(r.share), title: r.devices + " of " + c.devices + " devices",
      cls: "heat h" + Math.min(5, Math.floor(r.share * 6)),
      data: { cohort: c.cohort, day: key, devices: r.devices } };
  };
  table(box, "retention", ["Install day", "Devices", "Day 1", "Day 3", "Day 7"],
    s.retention.map(c => [{ text: c.cohort }, { text: c.devices }, cell(c, "day1"),
      cell(c, "day3"), cell(c, "day7")]));
}

function ads(box, eventsBox, s) {
  table(box, "ads", ["Network", "Format", "Requests", "Loaded", "Fill", "Impressions", "Failed"],
    s.ads.map(a => [{ text: a.network }, { text: a.format }, { text: a.requests },
      { text: a.loaded }, { text: percent(a.fill), data: { fill: a.fill === null ? "" : a.fill } },
      { text: a.impressions }, { text: a.failed }]));
  if (!s.ad_events.length) { empty(eventsBox, "No ad events reported yet"); return; }
  const groups = new Map();
  for (const a of s.ad_events) {
    const name = a.network + " " + a.format;
    if (!groups.has(name)) groups.set(name, []);
    groups.get(name).push(a);
  }
  const rank = e => { const i = AD_EVENT_ORDER.indexOf(e); return i < 0 ? 99 : i; };
  for (const [name, events] of [...groups.entries()].sort()) {
    eventsBox.appendChild(html("h3", "", name));
    events.sort((a, b) => rank(a.event) - rank(b.event) || (a.event < b.event ? -1 : 1));
    bars(eventsBox, "ads", "ads", events.map(a => ({
      key: a.network + "/" + a.format + "/" + a.event, label: a.event, value: a.count })));
  }
}

function draw(s) {
  const ids = ["totals", "chart-days", "chart-hours", "table-retention", "chart-length",
    "chart-funnel", "table-ads", "chart-ads", "chart-restarts", "chart-errors", "chart-cross",
    "table-recent"];
  const box = {};
  for (const id of ids) {
    box[id] = document.getElementById(id);
    box[id].replaceChildren();
  }
  totals(box["totals"], s);
  document.getElementById("players-caption").textContent = "(days are the devices' own " +
    "calendar days, from the install day and days since it that the game sends; hours are " +
    "when the server received the requests, in UTC)";
  days(box["chart-days"], s);
  hours(box["chart-hours"], s);
  retention(box["table-retention"], s);
  const len = s.session_length;
  if (len.sessions) {
    bars(box["chart-length"], "length", "length", len.buckets.map(b => ({ key: b.label,
      label: b.label, value: b.sessions })));
    box["chart-length"].appendChild(html("p", "legend", "median " + len.median_s +
      " s, mean " + len.mean_s + " s over " + len.sessions + " sessions"));
  } else {
    empty(box["chart-length"]);
  }
  bars(box["chart-funnel"], "funnel", "levels", s.funnel.map(f => ({ key: String(f.level),
    label: "Level " + f.level, value: f.devices })));
  ads(box["table-ads"], box["chart-ads"], s);
  columns(box["chart-restarts"], "restarts", s.days.map(d => ({ label: d.day,
    short: d.day.slice(5), parts: { restarts: d.restarts } })), ["restarts"],
  [["restarts", "restarts"]]);
  bars(box["chart-errors"], "errors", "errors", s.errors.map(e => ({ key: e.type + "/" + e.error,
    label: e.type + ": " + e.error, value: e.count })));
  if (s.cross_events.length) {
    bars(box["chart-cross"], "cross", "cross", s.cross_events.map(c => ({
      key: c.type + "/" + c.event + "/" + c.app, label: c.type + " " + c.event + " " + c.app,
      value: c.count })));
  } else {
    empty(box["chart-cross"], "None on this platform: the game reports cross-promotion events " +
      "only through the maker's Android plug-in, never to this server.");
  }
  table(box["table-recent"], "recent", ["Received", "Metric", "Device", "Query"],
    s.recent.map(r => [{ text: r.time.slice(0, 19).replace("T", " ") }, { text: r.metric },
      { text: clip(r.device, 14), title: r.device },
      { text: clip(r.query, 80), title: r.query, cls: "query" }]));
}

function tabs() {
  const show = which => {
    for (const name of ["days", "hours"]) {
      document.getElementById("chart-" + name).hidden = name !== which;
      document.getElementById("show-" + name).setAttribute("aria-selected", name === which);
    }
  };
  document.getElementById("show-days").addEventListener("click", () => show("days"));
  document.getElementById("show-hours").addEventListener("click", () => show("hours"));
}

async function refresh() {
  const status = document.getElementById("status");
  try {
    const answer = await fetch("/api/summary", { cache: "no-store" });
    if (!answer.ok) throw new Error("the server answered " + answer.status);
    const summary = await answer.json();
    draw(summary);
    status.textContent = "Updated " + new Date().toLocaleTimeString() + " \u00b7 " +
      summary.requests + " metric requests from " + summary.devices + " device(s)";
    document.body.setAttribute("data-state", "ready");
  } catch (e) {
    status.textContent = "The summary could not be read: " + e.message;
    document.body.setAttribute("data-state", "error");
  }
}

tabs();
refresh();
setInterval(refresh, 5000);
