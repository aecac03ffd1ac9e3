#!/usr/bin/env python3
"""Reads every #include "..." under src/ and standin/ and fails on any that runs against the layer order:
platform -> records -> util -> server -> shell -> screens -> app, the stand-in on top of the widget-free core.
Inside the stand-in: storage -> services (documents, mail, signing, package, demo) -> listener -> callback
-> methods -> exchange -> web -> cli -> main.cpp.

Usage: check_layers.py ROOT   (the checkout)
"""
import os
import re
import sys

# Layer of a folder under src/, by its first path element (platform: by its first two).
LAYER_OF = {
    'platform/table': 'platform', 'platform/rpc': 'platform', 'platform/tasks': 'platform', 'platform/net': 'platform',
    'platform/image': 'platform', 'platform/export': 'platform', 'platform/import': 'platform',
    'platform/html': 'platform',
    'platform/grid': 'platform-widgets', 'platform/widgets': 'platform-widgets',
    'records': 'records', 'util': 'util', 'server': 'server', 'shell': 'shell',
    'catalogue': 'catalogue', 'basket': 'basket', 'account': 'account', 'content': 'content', 'services': 'services',
    'app': 'app',
}

CORE = {'platform', 'records', 'util', 'server'}
BELOW_SCREENS = CORE | {'platform-widgets', 'shell'}

# Which layers a layer may include, itself included. Written from the layer order, not from today's includes.
ALLOWED = {
    'platform': {'platform'},
    'platform-widgets': {'platform', 'platform-widgets'},
    'records': {'platform', 'records'},
    'util': {'platform', 'records', 'util'},
    'server': {'platform', 'records', 'util', 'server'},
    'shell': BELOW_SCREENS,
    'catalogue': BELOW_SCREENS | {'catalogue'},
    'basket': BELOW_SCREENS | {'catalogue', 'basket'},
    'account': BELOW_SCREENS | {'catalogue', 'basket', 'account'},
    'content': BELOW_SCREENS | {'catalogue', 'basket', 'content'},
    'services': BELOW_SCREENS | {'catalogue', 'basket', 'account', 'services'},
    'app': set(LAYER_OF.values()),
}

# The stand-in's layers by their first folder, lowest first; each also takes the widget-free platform, the
# records and the method catalogue of the server layer.
STANDIN_ORDER = [
    {'storage'},
    {'documents', 'mail', 'signing', 'package', 'demo'},
    {'listener'},
    {'callback'},
    {'methods'},
    {'exchange'},
    {'web'},
    {'cli'},
    {'main.cpp'},
]
STANDIN_LEVEL = {folder: level for level, folders in enumerate(STANDIN_ORDER) for folder in folders}

# Files in a widget folder that hold no widget code, for the layers without widgets.
WIDGET_FREE = {'platform/widgets/MessagePresenter.h'}
# The one file of the server layer the stand-in may include.
STANDIN_FROM_SERVER = {'server/ServerMethodCatalogue.h'}

INCLUDE = re.compile(r'^\s*#\s*include\s+"([^"]+)"', re.M)


def layer_of_src(path):
    """Layer of a path relative to src/, or None for a file outside the layered folders."""
    parts = path.split('/')
    key = '/'.join(parts[:2]) if parts[0] == 'platform' else parts[0]
    return LAYER_OF.get(key)


def target_of(root, src_dir, including_file, include):
    """(layer, path relative to src/) of an include, or None when it is not a project header."""
    here = os.path.dirname(including_file)
    if os.path.exists(os.path.join(here, include)):
        full = os.path.normpath(os.path.join(here, include))
    elif os.path.exists(os.path.join(src_dir, include)):
        full = os.path.normpath(os.path.join(src_dir, include))
    elif os.path.exists(os.path.join(root, 'standin', include)):
        full = os.path.normpath(os.path.join(root, 'standin', include))
    else:
        return None
    if full.startswith(src_dir + os.sep):
        rel = os.path.relpath(full, src_dir)
        return layer_of_src(rel), rel
    standin_dir = os.path.join(root, 'standin')
    if full.startswith(standin_dir + os.sep):
        rel = os.path.relpath(full, standin_dir)
        return standin_layer(rel), os.path.relpath(full, root)
    return None


def standin_layer(path):
    """Layer name of a path relative to standin/, or None outside the layered folders."""
    first = path.split('/')[0]
    return 'standin/' + first if first in STANDIN_LEVEL else None


def allowed(from_layer, to_layer, to_path):
    if from_layer.startswith('standin/'):
        if to_layer.startswith('standin/'):
            return STANDIN_LEVEL[to_layer[8:]] <= STANDIN_LEVEL[from_layer[8:]]
        return to_layer in {'platform', 'records'} or to_path in STANDIN_FROM_SERVER
    if to_layer in ALLOWED[from_layer]:
        return True
    if to_path in WIDGET_FREE and 'platform' in ALLOWED[from_layer]:
        return True
    return False


def check(root):
    src_dir = os.path.join(root, 'src')
    errors = []
    checked = 0
    for top in ('src', 'standin'):
        for dirpath, _, files in os.walk(os.path.join(root, top)):
            for name in sorted(files):
                if not name.endswith(('.h', '.cpp')):
                    continue
                path = os.path.join(dirpath, name)
                if top == 'src':
                    from_layer = layer_of_src(os.path.relpath(path, src_dir))
                    if from_layer is None:
                        errors.append(f'{os.path.relpath(path, root)}: in no layer; put it into a layer folder')
                        continue
                else:
                    from_layer = standin_layer(os.path.relpath(path, os.path.join(root, 'standin')))
                    if from_layer is None:
                        errors.append(f'{os.path.relpath(path, root)}: in no layer; put it into a layer folder')
                        continue
                with open(path, encoding='utf-8') as f:
                    text = f.read()
                for number, line in enumerate(text.splitlines(), 1):
                    m = INCLUDE.match(line)
                    if not m:
                        continue
                    target = target_of(root, src_dir, path, m.group(1))
                    if target is None:
                        continue
                    checked += 1
                    to_layer, to_path = target
                    if to_layer is None or not allowed(from_layer, to_layer, to_path):
                        errors.append(f'{os.path.relpath(path, root)}:{number}: {from_layer} includes "{m.group(1)}" '
                                      f'of {to_layer}; a layer includes only from itself and the layers below it')
    return checked, errors


def main():
    root = os.path.abspath(sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(__file__), '..', '..'))
    checked, errors = check(root)
    for e in errors:
        print(e)
    if checked == 0:
        print('no includes found: wrong checkout?')
        return 1
    print(f'{checked} includes checked, {len(errors)} against the layer order')
    return 1 if errors else 0


if __name__ == '__main__':
    sys.exit(main())
