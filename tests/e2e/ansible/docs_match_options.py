#!/usr/bin/python3
"""Checks that each module of the installed tovik.modules collection documents exactly the options
it takes: the same names, types, defaults, choices and required flags in its DOCUMENTATION (as
ansible-doc reads it, shared fragments included) as in the options it gives AnsibleModule (its
argument_spec).

Usage: docs_match_options.py COLLECTIONS_PATH     (the folder that holds ansible_collections/)
Prints one line per module; exits 1 on any mismatch.
"""

import glob
import json
import os
import subprocess
import sys

# The modules are imported from the installed collection; no cache is written beside them.
sys.dont_write_bytecode = True

import ansible.module_utils.basic as basic  # noqa: E402


class OptionsCaught(Exception):
    def __init__(self, options):
        super().__init__('options taken')
        self.options = options


class CatchingModule(object):
    def __init__(self, argument_spec, **_):
        raise OptionsCaught(argument_spec)


def options_taken(name):
    basic.AnsibleModule = CatchingModule
    module = __import__('ansible_collections.tovik.modules.plugins.modules.' + name, fromlist=['main'])
    module.AnsibleModule = CatchingModule
    try:
        module.main()
    except OptionsCaught as caught:
        return caught.options
    raise RuntimeError(name + ': main() made no AnsibleModule')


def documented_options(name):
    out = subprocess.run(['ansible-doc', '--json', 'tovik.modules.' + name],
                         check=True, capture_output=True, text=True).stdout
    return json.loads(out)['tovik.modules.' + name]['doc'].get('options', {})


def mismatches(name):
    taken_options = options_taken(name)
    docs = documented_options(name)
    found = []
    for option in sorted(set(taken_options) | set(docs)):
        if option not in docs:
            found.append('%s: takes %s but does not document it' % (name, option))
            continue
        if option not in taken_options:
            found.append('%s: documents %s but does not take it' % (name, option))
            continue
        for key, default in (('type', 'str'), ('default', None), ('choices', None),
                             ('required', False), ('elements', None)):
            taken = taken_options[option].get(key, default)
            told = docs[option].get(key, default)
            if taken != told:
                found.append('%s: %s: %s is %r where the module takes it, %r in the documentation' % (
                    name, option, key, taken, told))
    return found, len(taken_options)


def main():
    root = sys.argv[1]
    sys.path.insert(0, root)
    folder = os.path.join(root, 'ansible_collections', 'tovik', 'modules', 'plugins', 'modules')
    failed = False
    for path in sorted(glob.glob(os.path.join(folder, '*.py'))):
        name = os.path.splitext(os.path.basename(path))[0]
        found, count = mismatches(name)
        for line in found:
            print(line)
        failed = failed or bool(found)
        print('%s: %d options%s' % (name, count, '' if not found else ', mismatches above'))
    return 1 if failed else 0


if __name__ == '__main__':
    sys.exit(main())
