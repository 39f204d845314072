// The studio's page in headless Chromium (the system's /usr/bin/chromium,
// driven by puppeteer-core; nothing is downloaded): the page loads, a colour
// picked reaches the rendered inbox's pixels, a failing pair shows its mark,
// and Save then Respring change what Messenger reports on the device.
//
//   node tests/browser/studio.test.mjs --build DIR --modules DIR
//
// --modules is the folder ./nyx setup installs package-lock.json's modules in.
import { spawn, execFileSync } from "node:child_process";
import fs from "node:fs";
import { createRequire } from "node:module";
import os from "node:os";
import path from "node:path";
import readline from "node:readline";

const WAIT_MS = 30000; // the bound on every wait for the page
const option = (name) => (process.argv.includes(name) ? process.argv[process.argv.indexOf(name) + 1] : "");
const build = option("--build");
const modules = option("--modules");
if (!build || !fs.existsSync(path.join(build, "bin", "nyxtone-studio")) ||
    !fs.existsSync(path.join(modules, "node_modules", "puppeteer-core"))) {
  console.error("FAILED: usage: studio.test.mjs --build DIR --modules DIR " +
                "(bin/nyxtone-studio built, puppeteer-core installed by ./nyx setup)");
  process.exit(2);
}
const puppeteer = createRequire(path.join(path.resolve(modules), "package.json"))("puppeteer-core");

let failures = 0;
let diagnose = async () => "";
async function check(ok, what) {
  console.log(`${ok ? "ok" : "FAILED"}: ${what}`);
  if (!ok) console.log("  " + (await diagnose()));
  if (!ok) failures++;
}

function report(root) {
  const out = execFileSync(path.join(build, "bin", "Messenger"), ["--device-root", root, "--report"],
                           { encoding: "utf8" });
  return out.split("\n").filter((l) => l.startsWith("palette.")).join("\n");
}

const scratch = fs.mkdtempSync(path.join(os.tmpdir(), "nyx-studio-browser-"));
const root = path.join(scratch, "device");
fs.cpSync(path.join(build, "device"), root, { recursive: true, verbatimSymlinks: true });
const studio = spawn(path.join(build, "bin", "nyxtone-studio"), ["--device", root, "--port", "0"],
                     { stdio: ["ignore", "pipe", "inherit"] });
let browser;
try {
  const line = await new Promise((resolve, reject) => {
    readline.createInterface({ input: studio.stdout }).once("line", resolve);
    studio.once("exit", (code) => reject(new Error(`nyxtone-studio exited with ${code}`)));
  });
  const address = line.split(" ").pop();
  await check(/^http:\/\/127\.0\.0\.1:\d+\/$/.test(address), `the studio prints its address (${address})`);

  // Chromium refuses its sandbox as root; this headless instance only ever
  // loads the studio's own page.
  const args = process.getuid && process.getuid() === 0 ? ["--no-sandbox"] : [];
  browser = await puppeteer.launch({ executablePath: "/usr/bin/chromium", headless: true, args });
  const page = await browser.newPage();
  const pageErrors = [];
  diagnose = () => page.evaluate(() => `error shown: "${document.getElementById("error").textContent}", ` +
    `status: "${document.getElementById("status").textContent}", saved: "${document.getElementById("saved").textContent}"`);
  page.on("pageerror", (e) => pageErrors.push(e.message));
  await page.goto(address, { waitUntil: "load", timeout: WAIT_MS });
  await page.waitForFunction(() => document.getElementById("status").textContent === "Ready",
                             { timeout: WAIT_MS });
  await check(await page.$eval("#theme", (s) => s.options.length > 1), "the theme list is filled");
  await check(await page.$("#pick-backgroundColor") !== null, "each custom key has a colour input");

  // The commonest colour of the inbox's image, as "#rrggbb".
  const commonest = () => page.evaluate(() => {
    const img = document.querySelector("#render-inbox img");
    if (!img || !img.complete || !img.naturalWidth) return "";
    const canvas = document.createElement("canvas");
    canvas.width = img.naturalWidth;
    canvas.height = img.naturalHeight;
    const g = canvas.getContext("2d");
    g.drawImage(img, 0, 0);
    const d = g.getImageData(0, 0, canvas.width, canvas.height).data;
    const counts = new Map();
    for (let i = 0; i < d.length; i += 4 * 5) {
      const k = ((d[i] << 16) | (d[i + 1] << 8) | d[i + 2]).toString(16).padStart(6, "0");
      counts.set(k, (counts.get(k) || 0) + 1);
    }
    let best = "", n = 0;
    for (const [k, v] of counts) if (v > n) { best = k; n = v; }
    return "#" + best;
  });
  const pick = (key, colour) => page.evaluate((k, c) => {
    const p = document.getElementById("pick-" + k);
    p.value = c;
    p.dispatchEvent(new Event("input", { bubbles: true }));
  }, key, colour);
  const waitFor = async (probe, want) => {
    const end = Date.now() + WAIT_MS;
    let got;
    while (Date.now() < end) {
      got = await probe();
      if (got === want) return got;
      await new Promise((r) => setTimeout(r, 100));
    }
    return got;
  };

  for (const [k, c] of [["textColor", "#ffffff"], ["secondaryColor", "#101010"],
                        ["barColor", "#080808"], ["tintColor", "#4a6cd0"]]) {
    await pick(k, c);
  }
  await pick("backgroundColor", "#123456");
  await check(await waitFor(commonest, "#123456") === "#123456",
        "the picked background colour is the rendered inbox's background");
  await pick("backgroundColor", "#2a0a3c");
  await check(await waitFor(commonest, "#2a0a3c") === "#2a0a3c", "a second pick replaces the first");

  // Text the colour of the background: its pairs fail and are marked.
  await pick("textColor", "#2a0a3c");
  const marked = await waitFor(() => page.evaluate(() => {
    const row = document.querySelector('#render-inbox tr.fail[data-pair="text on the background"]');
    return row ? row.querySelector(".flag").textContent : "";
  }), "✗");
  await check(marked === "✗", "a failing pair shows its mark");
  const boxes = await waitFor(() => page.evaluate(
    () => document.querySelectorAll("#render-inbox .mark").length > 0), true);
  await check(boxes === true, "failing texts are outlined on the screen");

  // An unreadable colour typed is not sent; the server's refusal of one is shown.
  const refused = await page.evaluate(async () => {
    const r = await fetch("/api/render", { method: "POST",
      body: new URLSearchParams({ screen: "inbox", backgroundColor: "#nothex" }) });
    return `${r.status} ${(await r.json()).error}`;
  });
  await check(/^400 .*colour/.test(refused), "the server refuses a colour the picker cannot read");

  await pick("textColor", "#ffffff");
  const before = report(root);
  await page.click("#save");
  await check(await waitFor(() => page.$eval("#saved", (e) => e.textContent), "Saved") === "Saved",
        "Save answers");
  await page.click("#respring");
  await check(await waitFor(() => page.$eval("#saved", (e) => e.textContent), "Resprung") === "Resprung",
        "Respring answers");
  const after = report(root);
  await check(after !== before, "Save then Respring change Messenger's report");
  await check(/2a0a3c/i.test(after), "the report holds the saved background");
  await check(pageErrors.length === 0, `the page raised no error (${pageErrors.join("; ")})`);
} catch (e) {
  await check(false, e.stack || String(e));
} finally {
  if (browser) await browser.close();
  studio.kill("SIGTERM");
  await new Promise((r) => (studio.exitCode !== null ? r() : studio.once("exit", r)));
  fs.rmSync(scratch, { recursive: true, force: true });
}
process.exit(failures ? 1 : 0);
