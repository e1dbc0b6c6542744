// Draws the server's summary (/api/summary) as SVG charts. Every text from the data goes in
// through textContent or setAttribute, never as markup.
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

function empty(box, what) {
  box.appendChild(html("p", "empty", what || "Nothing reported yet"));
}

// Horizontal bars: one row per item {key, label, value}, longest bar for the largest value.
function bars(box, chart, series, items) {
  if (!items.length) { empty(box); return; }
  const width = 720, labelW = 280, valueW = 60, row = 22;
  const max = Math.max(1, ...items.map(i => i.value));
  const svg = el("svg", { viewBox: `0 0 ${width} ${items.length * row + 4}`, role: "img",
    "data-chart": chart });
  items.forEach((item, k) => {
    const y = k * row + 2;
    const g = el("g", { class: "bar", "data-chart": chart, "data-key": item.key,
      "data-value": item.value });
    const label = el("text", { class: "label", x: 0, y: y + 15 }, clip(item.label, 44));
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

// Grouped columns per day: sessions and play intervals side by side.
function days(box, list) {
  if (!list.length) { empty(box); return; }
  const colW = 26, gap = 28, top = 18, plotH = 160, bottom = 22;
  const width = Math.max(720, list.length * (2 * colW + gap) + gap);
  const max = Math.max(1, ...list.map(d => Math.max(d.sessions, d.intervals)));
  const svg = el("svg", { viewBox: `0 0 ${width} ${top + plotH + bottom}`, role: "img",
    "data-chart": "days" });
  svg.appendChild(el("line", { class: "base", x1: 0, x2: width, y1: top + plotH,
    y2: top + plotH }));
  list.forEach((d, k) => {
    const x0 = gap + k * (2 * colW + gap);
    [["sessions", d.sessions], ["intervals", d.intervals]].forEach(([name, value], j) => {
      const h = Math.round(plotH * value / max);
      const x = x0 + j * colW;
      const g = el("g", { class: "bar", "data-chart": "days", "data-key": d.day + "/" + name,
        "data-value": value });
      g.appendChild(el("rect", { class: "s-" + name, x: x + 2, y: top + plotH - h,
        width: colW - 4, height: Math.max(h, 1), rx: 2 }));
      g.appendChild(el("text", { class: "value", x: x + colW / 2, y: top + plotH - h - 4,
        "text-anchor": "middle" }, value));
      svg.appendChild(g);
    });
    svg.appendChild(el("text", { class: "axis", x: x0 + colW, y: top + plotH + 16,
      "text-anchor": "middle" }, d.day));
  });
  box.appendChild(svg);
  const legend = html("p", "legend");
  for (const [name, text] of [["sessions", "sessions"], ["intervals", "play intervals of 15 s"]]) {
    legend.appendChild(html("span", "sw s-" + name));
    legend.appendChild(document.createTextNode(text));
  }
  box.appendChild(legend);
}

function ads(box, list) {
  if (!list.length) { empty(box, "No ad events reported yet"); return; }
  const groups = new Map();
  for (const a of list) {
    const name = a.network + " " + a.format;
    if (!groups.has(name)) groups.set(name, []);
    groups.get(name).push(a);
  }
  const rank = e => { const i = AD_EVENT_ORDER.indexOf(e); return i < 0 ? 99 : i; };
  for (const [name, events] of [...groups.entries()].sort()) {
    box.appendChild(html("h3", "", name));
    events.sort((a, b) => rank(a.event) - rank(b.event) || (a.event < b.event ? -1 : 1));
    bars(box, "ads", "ads", events.map(a => ({ key: a.network + "/" + a.format + "/" + a.event,
      label: a.event, value: a.count })));
  }
}

function totals(box, s) {
  const sum = list => list.reduce((n, i) => n + i.count, 0);
  const passed = Object.values(s.levels_passed).reduce((n, v) => n + v, 0);
  const cards = [["requests", s.requests, "metric requests"], ["devices", s.devices, "devices"],
    ["sessions", s.sessions, "sessions"], ["intervals", s.intervals, "play intervals"],
    ["passes", passed, "level passes"], ["ads", sum(s.ad_events), "ad events"],
    ["errors", sum(s.errors), "error reports"]];
  for (const [key, n, text] of cards) {
    const card = html("div", "total");
    card.setAttribute("data-total", key);
    card.appendChild(html("div", "n", n));
    card.appendChild(html("div", "t", text));
    box.appendChild(card);
  }
}

function draw(s) {
  const boxes = ["totals", "chart-days", "chart-levels", "chart-ads", "chart-cross",
    "chart-errors"].map(id => document.getElementById(id));
  for (const b of boxes) b.replaceChildren();
  const [tot, dayBox, levelBox, adBox, crossBox, errorBox] = boxes;
  totals(tot, s);
  days(dayBox, s.days);
  const levels = Object.entries(s.levels_passed).map(([l, n]) => [Number(l), n])
    .sort((a, b) => a[0] - b[0]);
  bars(levelBox, "levels", "levels", levels.map(([l, n]) => ({ key: String(l),
    label: "Level " + l, value: n })));
  ads(adBox, s.ad_events);
  bars(crossBox, "cross", "cross", s.cross_events.map(c => ({
    key: c.type + "/" + c.event + "/" + c.app, label: c.type + " " + c.event + " " + c.app,
    value: c.count })));
  bars(errorBox, "errors", "errors", s.errors.map(e => ({ key: e.type + "/" + e.error,
    label: e.type + ": " + e.error, value: e.count })));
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

refresh();
setInterval(refresh, 5000);
