#!/usr/bin/env python3
"""Writes a save record for trying a stage by hand: `make_save.py DIR --stage 12 --all-traps`.

The record goes to DIR/data/save.json in the game's own form (Base64 of AES-128-CBC with a zero IV,
keyed by `savePassphrase` in assets/config/game.json or BLOBTRAPS_SAVE_PASSPHRASE), through the
openssl command. Slots beyond a level's count are simply all on, so --all-traps asks for plenty.
A player with such a record has finished the first-run tutorial, so DIR/settings.json says so too
(--tutorial leaves it to run).
"""
import argparse
import base64
import json
import os
import subprocess
import sys
from pathlib import Path

ROOT = Path(__file__).resolve().parent.parent


def amount(value):
    if value == 0:
        return {"Mantissa": 0.0, "Exponent": 0}
    exponent = len(str(int(abs(value)))) - 1
    return {"Mantissa": value / 10 ** exponent, "Exponent": exponent}


def record(args):
    return {
        "Stage": args.stage,
        "TrapLevel": 99 if args.all_traps else args.traps,
        "SpeedLevel": args.speed,
        "EnemyLevel": args.enemies,
        "Money": amount(args.money),
        "TotalMoney": amount(0),
        "Gold": amount(0),
        "CanClaimGold": False,
        "TrapRVCount": 0,
        "IncomeLevel": 0,
        "DamageLevel": 0,
        "ClickPowerLevel": 0,
        "LuckLevel": 0,
        "SkipAds": 0,
        "SkipAdsRewardClaimed": True,
    }


def passphrase():
    override = os.environ.get("BLOBTRAPS_SAVE_PASSPHRASE")
    if override:
        return override
    with open(ROOT / "assets" / "config" / "game.json", encoding="utf-8") as config:
        return json.load(config)["savePassphrase"]


def encrypt(text, key):
    cipher = subprocess.run(
        ["openssl", "enc", "-aes-128-cbc", "-K", key.encode("ascii").hex(), "-iv", "00" * 16],
        input=text.encode("utf-8"), capture_output=True, check=True)
    return base64.b64encode(cipher.stdout).decode("ascii")


def mark_tutorial_done(path):
    settings = {}
    if path.exists():
        try:
            settings = json.loads(path.read_text(encoding="utf-8"))
        except (OSError, ValueError) as error:
            sys.exit(f"make_save.py: {path}: {error}")
        if not isinstance(settings, dict):
            sys.exit(f"make_save.py: {path}: not an object")
    settings["TutorialComplete"] = 1
    path.write_text(json.dumps(settings), encoding="utf-8")


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("dir", type=Path, help="the data folder to write into")
    parser.add_argument("--stage", type=int, default=1)
    parser.add_argument("--traps", type=int, default=1, help="trap slots on")
    parser.add_argument("--all-traps", action="store_true", help="every slot on")
    parser.add_argument("--speed", type=int, default=1)
    parser.add_argument("--enemies", type=int, default=0)
    parser.add_argument("--money", type=int, default=6)
    parser.add_argument("--tutorial", action="store_true", help="leave the first-run tutorial to run")
    args = parser.parse_args()
    key = passphrase()
    if len(key) != 16:
        sys.exit("make_save.py: the passphrase must be 16 characters")
    folder = args.dir / "data"
    folder.mkdir(parents=True, exist_ok=True)
    (folder / "save.json").write_text(encrypt(json.dumps(record(args)), key), encoding="ascii")
    print(f"{folder / 'save.json'}: stage {args.stage}")
    if not args.tutorial:
        mark_tutorial_done(args.dir / "settings.json")


if __name__ == "__main__":
    main()
