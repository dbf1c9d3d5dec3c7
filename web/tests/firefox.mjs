// SPDX-License-Identifier: MIT
// Firefox for the web pages' tests, driven by puppeteer-core over WebDriver BiDi: Debian's
// firefox-esr, headless, in a profile of its own. It takes one request a line on standard input,
// as JSON, and answers each with one line on standard output: {"value": ...} or {"error": ...}.
// Usage: node firefox.mjs FIREFOX WIDTH HEIGHT DARK(0|1)
import readline from 'node:readline';
import puppeteer from 'puppeteer-core';

const [executablePath, width, height, dark] = process.argv.slice(2);
const browser = await puppeteer.launch({
  browser: 'firefox',
  executablePath,
  headless: true,
  defaultViewport: {width: Number(width), height: Number(height)},
  // The scheme the page sees, as a user's system gives it: 0 dark, 1 light.
  extraPrefsFirefox: {'layout.css.prefers-color-scheme.content-override': dark === '1' ? 0 : 1,
                      'focusmanager.testmode': true},
});
const page = (await browser.pages())[0] ?? await browser.newPage();
await page.setViewport({width: Number(width), height: Number(height)});
// The window has the focus, as a user's has: a button then takes its Enter.
await page.bringToFront();

// Every address the browser was asked for, as it sends the request.
let asked = [];
page.on('request', request => asked.push(request.url()));

const requests = {
  // The addresses asked for since the last time this was asked.
  async asked() { const them = asked; asked = []; return them; },
  async goto({url}) { await page.goto(url, {waitUntil: 'load'}); },
  async evaluate({expression}) { return await page.evaluate(expression); },
  async title() { return await page.title(); },
  async url() { return page.url(); },
  async viewport({width, height}) { await page.setViewport({width, height}); },
  async screenshot({path}) { await page.screenshot({path}); },
  async focus({selector}) { await page.focus(selector); },
  async click({selector}) { await page.click(selector); },
  async tap({selector}) { await page.tap(selector); },
  // Keys as the user presses them: {down: NAME}, {up: NAME}, {press: NAME} or {type: TEXT}.
  async keys({keys}) {
    for (const key of keys) {
      if ('down' in key) await page.keyboard.down(key.down);
      else if ('up' in key) await page.keyboard.up(key.up);
      else if ('press' in key) await page.keyboard.press(key.press);
      else await page.keyboard.type(key.type);
    }
  },
  // The nodes of the accessibility tree with this role and name, as their elements' ids.
  async aria({role, name}) {
    const found = await page.$$(`::-p-aria([name=${JSON.stringify(name)}][role=${JSON.stringify(role)}])`);
    return Promise.all(found.map(node => node.evaluate(element => element.id)));
  },
};

const lines = readline.createInterface({input: process.stdin});
for await (const line of lines) {
  const request = JSON.parse(line);
  let answer;
  try {
    answer = {value: await requests[request.op](request) ?? null};
  } catch (error) {
    answer = {error: String(error && error.message || error)};
  }
  process.stdout.write(JSON.stringify(answer) + '\n');
}
// Standard input closed: the tests are done with the browser.
await browser.close();
