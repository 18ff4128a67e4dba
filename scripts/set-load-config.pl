#!/usr/bin/perl
# Points a linked image's Load Configuration Directory at its
# _load_config_used structure (framework/appmain.cpp), as the linkers that
# know the name do when they link. The ld of binutils 2.40, this toolchain's,
# does not, so the build runs this after the link:
#
#   set-load-config.pl IMAGE MAP
#
# MAP is the linker's map of IMAGE (-Wl,-Map), which gives the structure's
# address even where the image carries no symbols. The directory's size is
# 64 in a 32-bit image, which Windows XP and earlier insist on (Windows reads
# the structure's own first field for its true size), and the structure's
# own size in a 64-bit one. The image's checksum is made anew. An image whose
# directory already points at the structure is left as it is; one whose
# directory points elsewhere, or a map without the structure, is an error.
use strict;
use warnings;

@ARGV == 2 or die "usage: set-load-config.pl IMAGE MAP\n";
my ($image_path, $map_path) = @ARGV;

open my $map, '<', $map_path or die "set-load-config: $map_path: $!\n";
my $address;
while (<$map>) {
    # i686 names it with the target's leading underscore.
    if (/^\s+0x([0-9a-f]+)\s+_{1,2}load_config_used\s*$/) {
        $address = hex $1;
        last;
    }
}
close $map;
defined $address or die "set-load-config: $map_path has no _load_config_used\n";

open my $in, '<:raw', $image_path or die "set-load-config: $image_path: $!\n";
my $image = do { local $/; <$in> };
close $in;

my $pe = unpack 'V', substr($image, 0x3C, 4);
substr($image, $pe, 4) eq "PE\0\0" or die "set-load-config: $image_path is no PE image\n";
my ($sections, $optional_size) = unpack 'v x12 v', substr($image, $pe + 6, 16);
my $optional = $pe + 24;
my $magic = unpack 'v', substr($image, $optional, 2);
my ($image_base, $directories);
if ($magic == 0x10B) {
    $image_base = unpack 'V', substr($image, $optional + 28, 4);
    $directories = $optional + 96;
} elsif ($magic == 0x20B) {
    my ($low, $high) = unpack 'V V', substr($image, $optional + 24, 8);
    $image_base = $high * 2**32 + $low;
    $directories = $optional + 112;
} else {
    die sprintf "set-load-config: %s has an optional header of unknown kind 0x%x\n", $image_path, $magic;
}
my $entry = $directories + 10 * 8;
my $rva = $address - $image_base;

# The structure's first field, its size, through the section it lies in.
my $table = $optional + $optional_size;
my $offset;
for my $i (0 .. $sections - 1) {
    my ($virtual_size, $virtual_address, $raw_size, $raw_offset) =
        unpack 'V V V V', substr($image, $table + 40 * $i + 8, 16);
    if ($rva >= $virtual_address && $rva + 4 <= $virtual_address + $raw_size) {
        $offset = $raw_offset + $rva - $virtual_address;
        last;
    }
}
defined $offset or die sprintf "set-load-config: 0x%x lies in no section of %s\n", $rva, $image_path;
my $size = unpack 'V', substr($image, $offset, 4);
my $directory_size = $magic == 0x10B ? 64 : $size;

my ($old_rva, $old_size) = unpack 'V V', substr($image, $entry, 8);
exit 0 if $old_rva == $rva;
$old_rva == 0 or die sprintf "set-load-config: %s already has a load configuration at 0x%x\n", $image_path, $old_rva;
substr($image, $entry, 8) = pack 'V V', $rva, $directory_size;

# The checksum: the image's 16-bit words summed with their carries folded
# back in, the checksum's own place as zero, plus the image's length.
my $checksum_at = $optional + 64;
substr($image, $checksum_at, 4) = "\0\0\0\0";
my $sum = 0;
my $padded = length($image) % 2 ? $image . "\0" : $image;
for my $word (unpack 'v*', $padded) {
    $sum += $word;
    $sum = ($sum & 0xFFFF) + ($sum >> 16);
}
$sum = ($sum & 0xFFFF) + ($sum >> 16);
substr($image, $checksum_at, 4) = pack 'V', $sum + length($image);

open my $out, '>:raw', $image_path or die "set-load-config: $image_path: $!\n";
print $out $image or die "set-load-config: $image_path: $!\n";
close $out or die "set-load-config: $image_path: $!\n";
