// The studio's page: the palette's inputs, and each chosen screen rendered
// for the palette being edited. Every change is sent after a short pause; a
// screen's newer request aborts its older one, and an answer that is not
// the latest asked for is dropped, so the page never waits on a render and
// never shows an older palette over a newer one.
"use strict";

const DEBOUNCE_MS = 250;
const DEFAULT_SCREENS = ["inbox", "conversation", "settings"];
const state = { keys: [], screens: [], latest: {}, controllers: {}, timer: 0 };

const $ = (id) => document.getElementById(id);

function say(text) { $("status").textContent = text; }

function showError(text) {
  const e = $("error");
  e.textContent = text || "";
  e.hidden = !text;
}

async function getJson(url) {
  const r = await fetch(url, { cache: "no-store" });
  const body = await r.json();
  if (!r.ok) throw new Error(body.error || `${url}: ${r.status}`);
  return body;
}

// The colour picker's forms: "#RGB", "#RRGGBB", "#RRGGBBAA", optionally
// followed by ":ALPHA". The server checks them with the picker's own parser.
function looksLikeColour(text) {
  return /^#?([0-9a-f]{3}|[0-9a-f]{6}|[0-9a-f]{8})(:(0|1|0?\.[0-9]+))?$/i.test(text.trim());
}

function pickerValue(text) {
  const m = /^#?([0-9a-f]{6})/i.exec(text.trim());
  if (m) return "#" + m[1].toLowerCase();
  const s = /^#?([0-9a-f])([0-9a-f])([0-9a-f])(?![0-9a-f])/i.exec(text.trim());
  return s ? ("#" + s[1] + s[1] + s[2] + s[2] + s[3] + s[3]).toLowerCase() : "#000000";
}

function colourRow(key, value) {
  const row = document.createElement("div");
  row.className = "colour";
  const label = document.createElement("label");
  label.textContent = key;
  label.htmlFor = "text-" + key;
  const picker = document.createElement("input");
  picker.type = "color";
  picker.id = "pick-" + key;
  picker.value = pickerValue(value);
  const text = document.createElement("input");
  text.type = "text";
  text.id = "text-" + key;
  text.name = key;
  text.value = value || picker.value;
  picker.addEventListener("input", () => {
    text.value = picker.value;
    text.classList.remove("invalid");
    $("theme").value = "";
    schedule();
  });
  text.addEventListener("input", () => {
    const ok = looksLikeColour(text.value);
    text.classList.toggle("invalid", !ok);
    if (!ok) return;
    picker.value = pickerValue(text.value);
    $("theme").value = "";
    schedule();
  });
  row.append(label, picker, text);
  return row;
}

function chosenScreens() {
  return state.screens.filter((s) => $("screen-" + s).checked);
}

function paletteForm() {
  const form = new URLSearchParams();
  const theme = $("theme").value;
  if (theme) {
    form.set("theme", theme);
  } else {
    for (const key of state.keys) form.set(key, $("text-" + key).value.trim());
  }
  return form;
}

function schedule() {
  clearTimeout(state.timer);
  state.timer = setTimeout(renderAll, DEBOUNCE_MS);
}

function card(screen) {
  let c = $("render-" + screen);
  if (!c) {
    c = document.createElement("article");
    c.className = "render";
    c.id = "render-" + screen;
    c.dataset.screen = screen;
    c.innerHTML = "<h2></h2><div class=shot><img alt=''></div><p class=summary></p><p class=texts></p><table class=pairs></table>";
    c.querySelector("h2").textContent = screen;
    c.querySelector("img").alt = screen + " as rendered";
    $("renders").append(c);
  }
  return c;
}

function renderAll() {
  showError("");
  const wanted = chosenScreens();
  for (const c of document.querySelectorAll(".render")) c.hidden = !wanted.includes(c.dataset.screen);
  for (const s of wanted) renderScreen(s);
}

async function renderScreen(screen) {
  const seq = (state.latest[screen] || 0) + 1;
  state.latest[screen] = seq;
  if (state.controllers[screen]) state.controllers[screen].abort();
  const controller = new AbortController();
  state.controllers[screen] = controller;
  const c = card(screen);
  c.classList.add("stale");
  const form = paletteForm();
  form.set("screen", screen);
  let answer;
  try {
    const r = await fetch("/api/render", { method: "POST", body: form, signal: controller.signal });
    answer = await r.json();
    if (!r.ok) throw new Error(answer.error || `status ${r.status}`);
  } catch (e) {
    if (e.name === "AbortError" || seq !== state.latest[screen]) return;
    showError(`${screen}: ${e.message}`);
    c.classList.remove("stale");
    return;
  }
  if (seq !== state.latest[screen]) return; // a newer palette was asked for
  show(c, answer, seq);
  measure(c, screen, form, seq, controller);
}

// The screen's texts, judged on its pixels: asked once the image is shown,
// under the same abort, and dropped when a newer palette was asked for.
async function measure(c, screen, form, seq, controller) {
  let answer;
  try {
    const r = await fetch("/api/texts", { method: "POST", body: form, signal: controller.signal });
    answer = await r.json();
    if (!r.ok) throw new Error(answer.error || `status ${r.status}`);
  } catch (e) {
    if (e.name !== "AbortError" && seq === state.latest[screen]) showError(`${screen}: ${e.message}`);
    return;
  }
  if (seq !== state.latest[screen]) return;
  showTexts(c, answer, seq);
}

function showTexts(c, a, seq) {
  const shot = c.querySelector(".shot");
  for (const m of shot.querySelectorAll(".mark")) m.remove();
  for (const t of a.failingTexts) {
    const m = document.createElement("div");
    m.className = "mark";
    m.title = `"${t.characters}" ${t.ratio.toFixed(2)}:1 (${t.text} on ${t.surface})`;
    const [x, y, w, h] = t.frame;
    Object.assign(m.style, {
      left: (100 * x / a.width) + "%", top: (100 * y / a.height) + "%",
      width: (100 * w / a.width) + "%", height: (100 * h / a.height) + "%",
    });
    shot.append(m);
  }
  c.querySelector(".texts").textContent =
    `${a.failingTexts.length} of ${a.texts} texts below ${a.minRatio}:1`;
  c.dataset.textsSeq = String(seq);
}

function show(c, a, seq) {
  for (const m of c.querySelectorAll(".shot .mark")) m.remove();
  c.querySelector(".texts").textContent = "";
  const img = c.querySelector("img");
  img.src = a.image;
  img.dataset.seq = String(seq);
  const failingPairs = a.pairs.filter((p) => !p.passes).length;
  c.querySelector(".summary").textContent =
    `${failingPairs} of ${a.pairs.length} pairs below ${a.minRatio}:1`;
  const table = c.querySelector(".pairs");
  table.replaceChildren();
  for (const p of a.pairs) {
    const tr = table.insertRow();
    tr.className = p.passes ? "pass" : "fail";
    tr.dataset.pair = p.pair;
    const flag = tr.insertCell();
    flag.className = "flag";
    flag.textContent = p.passes ? "" : "✗";
    tr.insertCell().textContent = p.pair;
    tr.insertCell().textContent = p.ratio.toFixed(2) + ":1";
    tr.insertCell().textContent = p.level;
  }
  c.classList.remove("stale");
  c.dataset.seq = String(seq);
  say("Rendered");
}

// Save stores the palette through the add-on's Settings panes on the
// device; Respring restarts Messenger there to take it.
async function deviceAction(url, body, done) {
  showError("");
  $("saved").textContent = "…";
  try {
    const r = await fetch(url, { method: "POST", body });
    const answer = await r.json();
    if (!r.ok) throw new Error(answer.error || `status ${r.status}`);
    $("saved").textContent = done;
  } catch (e) {
    $("saved").textContent = "";
    showError(e.message);
  }
}

// Suggest turns the accent into a whole palette that passes the audit; each
// colour stays adjustable.
async function suggest() {
  showError("");
  try {
    const r = await fetch("/api/suggest", { method: "POST", body: new URLSearchParams({ accent: $("accent").value.trim() }) });
    const answer = await r.json();
    if (!r.ok) throw new Error(answer.error || `status ${r.status}`);
    for (const k of answer.keys) {
      $("text-" + k.key).value = k.value;
      $("text-" + k.key).classList.remove("invalid");
      $("pick-" + k.key).value = pickerValue(k.value);
    }
    $("theme").value = "";
    schedule();
  } catch (e) {
    showError(e.message);
  }
}

async function start() {
  $("suggest").addEventListener("click", suggest);
  $("save").addEventListener("click", () => deviceAction("/api/save", paletteForm(), "Saved"));
  $("respring").addEventListener("click", () => deviceAction("/api/respring", new URLSearchParams(), "Resprung"));
  try {
    const [themes, custom, screens] = await Promise.all(
      [getJson("/api/themes"), getJson("/api/custom"), getJson("/api/screens")]);
    for (const t of themes.themes) $("theme").add(new Option(t, t));
    if (!custom.useCustomColors && themes.themes.includes(custom.theme)) $("theme").value = custom.theme;
    for (const k of custom.keys) {
      state.keys.push(k.key);
      $("colours").append(colourRow(k.key, k.value));
    }
    state.screens = screens.screens;
    for (const s of screens.screens) {
      const label = document.createElement("label");
      const box = document.createElement("input");
      box.type = "checkbox";
      box.id = "screen-" + s;
      box.checked = DEFAULT_SCREENS.includes(s);
      box.addEventListener("change", schedule);
      label.append(box, " " + s);
      $("screens").append(label);
    }
    $("theme").addEventListener("change", schedule);
    say("Ready");
    renderAll();
  } catch (e) {
    say("Not ready");
    showError(e.message);
  }
}

start();
