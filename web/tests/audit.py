#!/usr/bin/python3
# SPDX-License-Identifier: MIT
"""The web pages' accessibility, in the browser of ENGINE (browser.py): axe-core's WCAG 2.2 A
and AA rules over every page in every state a user meets it in, and what a screen reader is
given: the line's name, the terminal's role, and each line of the terminal one node of its own.

Usage: audit.py CHECK FOLDER   (FOLDER: the pages' folder, as the zip holds it)
       audit.py --list         (the checks, one a line)
A check that asks what the engine cannot do exits with status 77, saying why."""

import json
import pathlib
import sys

# Nothing written beside the sources: the module is read afresh each run.
sys.dont_write_bytecode = True
import browser

AXE = pathlib.Path(__file__).with_name('node_modules') / 'axe-core' / 'axe.min.js'
RULES = {'runOnly': {'type': 'tag', 'values': ['wcag2a', 'wcag2aa', 'wcag21a', 'wcag21aa', 'wcag22aa']}}
LABEL = 'Scrivi la risposta e premi Invio'
PAUSE_LABEL = 'Premi un tasto qualsiasi per continuare'


class Failed(Exception):
    pass


def expect(condition, what):
    if not condition:
        raise Failed(what)


def violations(driver):
    """What axe-core finds on the page as it stands, one line a rule and the elements it names."""
    if not driver.execute_script('return typeof window.axe === "object"'):
        driver.execute_script(AXE.read_text(encoding='utf-8') + '\nwindow.axe = axe;')
    found = driver.execute_async_script(
        'const done = arguments[arguments.length - 1];'
        'axe.run(document, arguments[0]).then(r => done(JSON.stringify(r.violations)),'
        ' e => done(JSON.stringify([{id: "axe", help: String(e), nodes: []}])));', RULES)
    return [f"{rule['id']}: {rule['help']} ({', '.join(' '.join(node['target']) for node in rule['nodes'])})"
            for rule in json.loads(found)]


def states(driver, folder):
    """Each page in each state its user meets: the index; each program's first prompt, its wait
    for an answer after one, its pause where it has one, and its end. Yields each state's name
    once the page stands in it."""
    driver.get(browser.file_url(folder / 'index.html'))
    yield 'index.html'
    for page, answers in (('planimetro.html', ['2', '3', '5']), ('pari.html', ['8'])):
        driver.get(browser.file_url(folder / page))
        browser.wait_for_state(driver, ('riga',))
        yield f'{page}, the first prompt'
        for number, answer in enumerate(answers):
            waits = driver.execute_script('return document.body.dataset.attese')
            browser.type_line(driver, answer, 'enter')
            now = browser.wait_for(driver, 'the page to take the answer', lambda d: (
                (d.execute_script('return document.body.dataset.attese') != waits and browser.state(d) in ('riga', 'tasto'))
                or browser.state(d) == 'fine') and browser.state(d))
            if now == 'riga' and number == 0:
                yield f'{page}, waiting for an answer'
        if browser.state(driver) == 'tasto':
            yield f'{page}, the pause'
            browser.press(driver, 'x')
        browser.wait_for_state(driver, ('fine',))
        yield f'{page}, the end'


def wcag_rules_find_nothing(folder):
    """axe-core's WCAG 2.2 A and AA rules find nothing on any page in any of its states."""
    found = {}
    with browser.start() as driver:
        for where in states(driver, folder):
            found[where] = violations(driver)
            print(f'{where}: {len(found[where])} found')
    expect(not any(found.values()), 'axe-core finds:\n' + '\n'.join(
        f'  {where}: {rule}' for where, rules in found.items() for rule in rules))


def role_and_name(driver, element_id):
    """The role and the name that the accessibility tree gives the element."""
    if driver.engine == 'firefox':
        # Firefox is asked which element has a role and a name, not an element's role and name.
        for role, name in (('textbox', LABEL), ('textbox', PAUSE_LABEL), ('log', '')):
            if element_id in driver.ask('aria', role=role, name=name):
                return role, name
        return None, None
    element = driver.find_element('id', element_id)
    return element.aria_role, element.accessible_name


def log_lines(driver):
    """The log's nodes in Chromium's accessibility tree, as a screen reader meets them, each
    one's text: a node that stands for a line is read whole, whatever elements it holds."""
    nodes = driver.execute_cdp_cmd('Accessibility.getFullAXTree', {})['nodes']
    by_id = {node['nodeId']: node for node in nodes}
    log = next(node for node in nodes if node.get('role', {}).get('value') == 'log')

    def role(node):
        return node.get('role', {}).get('value')

    def children(node):
        # Ignored nodes stand aside and hand on their children.
        for child in node.get('childIds', []):
            child = by_id.get(child)
            if child is None:
                continue
            if child.get('ignored'):
                yield from children(child)
            elif role(child) != 'InlineTextBox':
                yield child

    def text(node):
        if role(node) == 'StaticText':
            return node.get('name', {}).get('value', '')
        return ''.join(text(child) for child in children(node))
    # A node of nothing but an end of line is no line a screen reader reads.
    return [line for line in (text(node) for node in children(log)) if line.strip('\n')]


def screen_reader_reads_the_terminal(folder):
    """What a screen reader is given: the line is a text box named by its label, the pause's
    line by the pause's; the terminal is a log; and each line of the terminal is one node of the
    log's, whole, so that a line is read as one."""
    with browser.start() as driver:
        driver.get(browser.file_url(folder / 'pari.html'))
        browser.wait_for_state(driver, ('riga',))
        expect(role_and_name(driver, 'risposta') == ('textbox', LABEL),
               f'the line is a text box named {LABEL!r}: {role_and_name(driver, "risposta")}')
        role = role_and_name(driver, 'schermo')[0]
        expect(role == 'log', f'the terminal is a log, not {role!r}')
        browser.type_line(driver, '-3', 'enter')
        browser.wait_for_state(driver, ('tasto',))
        expect(role_and_name(driver, 'risposta') == ('textbox', PAUSE_LABEL),
               f'in the pause, the line is named {PAUSE_LABEL!r}: {role_and_name(driver, "risposta")}')
        browser.press(driver, 'x')
        browser.wait_for_state(driver, ('fine',))
        if driver.engine != 'chromium':
            print(f'{driver.engine}: the lines as nodes are read only from Chromium\'s DevTools')
            return
        lines = browser.screen(driver).splitlines()
        nodes = [node.rstrip('\n') for node in log_lines(driver)]
        expect(nodes == lines, f'one node for each line of the terminal:\n  lines {lines}\n  nodes {nodes}')


CHECKS = {check.__name__: check for check in (wcag_rules_find_nothing, screen_reader_reads_the_terminal)}


if __name__ == '__main__':
    browser.run_checks(CHECKS, __doc__, Failed)
